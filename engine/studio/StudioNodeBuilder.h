#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/studio/StudioData.h"

namespace engine {

class Label;
class StudioButton;
class StudioCallbackHandler;

// Builds one node tree from the parsed nodes of a file (StudioFile::createNode).
class StudioNodeBuilder {
public:
    StudioNodeBuilder(const std::vector<StudioNodeData>& nodes, const std::string& path)
        : nodes_(nodes), path_(path) {}

    // The root, or null when it cannot be built; the loaded hooks have run.
    RefPtr<Node> build();

private:
    struct Loaded {
        RefPtr<Node> node;
        StudioCallbackHandler* handler;
    };

    RefPtr<Node> buildNode(std::uint32_t index, StudioCallbackHandler* handler);
    RefPtr<Node> createNode(const StudioNodeData& data, bool& custom);
    void applyProperties(Node& node, const StudioNodeData& data, StudioCallbackHandler* handler);
    void applyText(Label& label, const StudioNodeData& data);
    void applyButton(StudioButton& button, const StudioNodeData& data, StudioCallbackHandler* handler);

    const std::vector<StudioNodeData>& nodes_;
    const std::string& path_;
    std::vector<Loaded> loaded_;  // custom classes with a handler, deepest first
};

}  // namespace engine
