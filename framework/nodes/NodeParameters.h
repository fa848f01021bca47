#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "framework/core/NodeExt.h"

// A row of icon-and-label pairs laid out left to right, 10 units after each label. Descriptions
// add pairs with "pair" = "text:image", empty it with "clear", and set the font ("fontttf",
// "fontsize") and the icons' scale ("scale_icons").
class NodeParameters : public engine::Node, public NodeExt {
public:
    static NodeParameters* create();
    bool init() override { return engine::Node::init() && NodeExt::init(); }
    engine::Node* as_node_pointer() override { return this; }
    bool setProperty(int id, const std::string& value) override;
    bool setProperty(const std::string& name, const std::string& value) override;

    // False (nothing added) when the image or the label cannot be made.
    bool addPair(const std::string& text, const std::string& image);
    void clear();

private:
    std::string font_;
    int fontSize_ = 20;
    float iconScaleX_ = 1;
    float iconScaleY_ = 1;
};
