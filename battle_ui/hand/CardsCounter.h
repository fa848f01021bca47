#pragma once

#include <string_view>

#include "engine/scene/Node.h"
#include "framework/core/NodeExt.h"

// The small count badge of a card, from "ini/cards/cards_counter.xml".
class CardsCounter : public engine::Node, public NodeExt {
public:
    static constexpr std::string_view kFile = "ini/cards/cards_counter.xml";
    static constexpr std::string_view kLabelPath = "count/text_counter";

    // Loads kFile.
    static CardsCounter* create();
    bool init() override;
    engine::Node* as_node_pointer() override { return this; }

    // Writes the count into the label at kLabelPath, when there is one.
    void setCounterUI(int count);
};
