/*
 * Turns the flat node list of one scene file into a live tree of engine nodes. The list is in
 * depth-first order and each entry carries the size of its subtree, so buildNode recurses by index
 * without child lists. For each entry a registered reader or the plain kind creates the node, then
 * the file's properties are applied, then its children are built and attached. The nearest
 * enclosing custom class that implements StudioCallbackHandler is passed down to answer button
 * clicks, and its loaded hook waits until the whole tree stands.
 */
#include "engine/studio/StudioNodeBuilder.h"

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/StudioButton.h"
#include "engine/studio/StudioCallbackHandler.h"
#include "engine/studio/StudioLoader.h"
#include "engine/studio/StudioNodeReader.h"

namespace engine {

namespace {

// Text without a font in the file: the system font every platform maps.
constexpr const char* kDefaultFont = "Arial";
constexpr float kDefaultFontSize = 20;

TextHAlign toTextAlign(StudioAlign align) {
    switch (align) {
        case StudioAlign::Left:
            return TextHAlign::Left;
        case StudioAlign::Center:
            return TextHAlign::Center;
        case StudioAlign::Right:
            return TextHAlign::Right;
    }
    return TextHAlign::Center;
}

}  // namespace

RefPtr<Node> StudioNodeBuilder::build() {
    if (nodes_.empty()) return nullptr;
    // Entries of an earlier build would otherwise have their hooks run again.
    loaded_.clear();
    RefPtr<Node> root = buildNode(0, nullptr);
    if (!root) return nullptr;
    // Copied out: a hook may load another file, even this one.
    std::vector<Loaded> loaded = std::move(loaded_);
    // The hooks run on a complete tree, inner classes before the ones that contain them. Each
    // entry also holds a reference to its node, so the handler stays alive here even if an earlier
    // hook takes that node out of the tree.
    for (const Loaded& entry : loaded) entry.handler->onStudioFileLoaded(path_);
    return root;
}

// Builds the entry at index with its subtree. handler is the closest handler above this node; null
// means there is none yet, as for the root.
RefPtr<Node> StudioNodeBuilder::buildNode(std::uint32_t index, StudioCallbackHandler* handler) {
    const StudioNodeData& data = nodes_[index];
    bool custom = false;
    RefPtr<Node> node = createNode(data, custom);
    if (!node) return nullptr;
    StudioCallbackHandler* own = custom ? dynamic_cast<StudioCallbackHandler*>(node.get()) : nullptr;
    // A handler class takes over from the outer one for itself and everything below it. Siblings
    // still get the outer one, because handler is a local copy.
    if (own) handler = own;
    applyProperties(*node, data, handler);
    std::uint32_t end = index + data.subtreeSize;
    // Each step jumps over a whole subtree to the next direct child. With index 0 and subtreeSize
    // 4, a child at 1 of size 2 and a child at 3 of size 1, the loop visits 1 and 3 and stops at
    // 4.
    for (std::uint32_t child = index + 1; child < end; child += nodes_[child].subtreeSize) {
        if (RefPtr<Node> built = buildNode(child, handler)) node->addChild(built.get());
    }
    // Recorded after the children have recorded theirs, which gives the deepest-first order of the
    // hooks.
    if (own) loaded_.push_back({node, own});
    return node;
}

// Sets custom only when a reader made the node. A reader that fails drops the element, while a
// reader name that is not registered only falls back to the kind.
RefPtr<Node> StudioNodeBuilder::createNode(const StudioNodeData& data, bool& custom) {
    if (!data.reader.empty()) {
        if (StudioNodeReader* reader = StudioLoader::instance().findReader(data.reader)) {
            RefPtr<Node> node = reader->createNode();
            if (!node) {
                Log::format("Studio", "%s: reader \"%s\" made no node; \"%s\" and its children are skipped",
                            path_.c_str(), data.reader.c_str(), data.name.c_str());
                return nullptr;
            }
            custom = true;
            return node;
        }
        Log::format("Studio", "%s: no reader \"%s\" is registered; \"%s\" is built by its kind",
                    path_.c_str(), data.reader.c_str(), data.name.c_str());
    }
    switch (data.kind) {
        case StudioKind::Node:
            break;
        case StudioKind::Layer:
            return RefPtr<Node>(Layer::create());
        case StudioKind::ColorLayer:
            // Starts with all four channels at 255; a color or opacity in the file replaces this
            // in applyProperties.
            return RefPtr<Node>(LayerColor::create({255, 255, 255, 255}));
        case StudioKind::Sprite:
            return RefPtr<Node>(Sprite::create());
        case StudioKind::Button:
            return RefPtr<Node>(StudioButton::create());
        case StudioKind::Text:
            return RefPtr<Node>(Label::createWithSystemFont("", kDefaultFont, kDefaultFontSize));
    }
    return RefPtr<Node>(Node::create());
}

// Sets just the properties whose bit is present, so what the class set up for itself survives
// where the file is silent. Cascade is the exception: it has no such test and is written for each
// node.
void StudioNodeBuilder::applyProperties(Node& node, const StudioNodeData& data,
                                        StudioCallbackHandler* handler) {
    using F = StudioNodeData;
    if (!data.name.empty()) node.setName(data.name);
    // The image sets a sprite's size, so it comes before the file's own size.
    if (!data.image.empty()) StudioLoader::instance().setNodeImage(&node, data.image);
    if (data.has(F::kTag)) node.setTag(data.tag);
    if (data.has(F::kSize)) node.setContentSize(data.size);
    if (data.has(F::kAnchor)) node.setAnchorPoint(data.anchor);
    if (data.has(F::kPosition)) node.setPosition(data.position);
    if (data.has(F::kScale)) node.setScale(data.scale.x, data.scale.y);
    if (data.has(F::kRotation)) node.setRotation(data.rotation);
    if (data.has(F::kSkew)) {
        node.setSkewX(data.skew.x);
        node.setSkewY(data.skew.y);
    }
    if (data.has(F::kZ)) node.setLocalZOrder(data.z);
    if (data.has(F::kVisible)) node.setVisible(data.visible);
    node.setCascadeOpacityEnabled(data.cascade);
    if (data.has(F::kOpacity)) node.setOpacity(data.opacity);
    if (data.has(F::kColor)) node.setColor(data.color);
    // The test is on the real type, not on data.kind, so a reader's class derived from Label or
    // StudioButton gets these properties too.
    if (auto* label = dynamic_cast<Label*>(&node)) applyText(*label, data);
    if (auto* button = dynamic_cast<StudioButton*>(&node))
        applyButton(*button, data, handler);
    else if (!data.onClick.empty())
        Log::format("Studio", "%s: \"%s\" is not a button; onclick=\"%s\" is ignored", path_.c_str(),
                    data.name.c_str(), data.onClick.c_str());
}

void StudioNodeBuilder::applyText(Label& label, const StudioNodeData& data) {
    if (!data.font.empty() || data.has(StudioNodeData::kFontSize)) {
        if (!StudioLoader::setLabelFont(label, data.font, data.fontSize))
            Log::format("Studio", "%s: font \"%s\" of \"%s\" cannot be opened", path_.c_str(),
                        data.font.c_str(), data.name.c_str());
    }
    if (data.has(StudioNodeData::kAlign)) label.setAlignment(toTextAlign(data.align));
    // An empty text leaves the label's string as it is.
    if (!data.text.empty()) label.setString(data.text);
}

// Handles what only buttons have. The normal image has already been set by applyProperties through
// setNodeImage.
void StudioNodeBuilder::applyButton(StudioButton& button, const StudioNodeData& data,
                                    StudioCallbackHandler* handler) {
    StudioLoader& loader = StudioLoader::instance();
    auto frame = [&](const std::string& image) {
        SpriteFrame* found = loader.resolveImage(image);
        if (!found)
            Log::format("Studio", "%s: no image \"%s\" for \"%s\"", path_.c_str(), image.c_str(),
                        data.name.c_str());
        return found;
    };
    if (!data.pressedImage.empty()) button.setPressedImage(frame(data.pressedImage));
    if (!data.disabledImage.empty()) button.setDisabledImage(frame(data.disabledImage));
    if (data.has(StudioNodeData::kEnabled)) button.setEnabled(data.enabled);
    if (!data.font.empty() || data.has(StudioNodeData::kFontSize)) {
        if (!button.setTitleFont(data.font, data.fontSize))
            Log::format("Studio", "%s: font \"%s\" of \"%s\" cannot be opened", path_.c_str(),
                        data.font.c_str(), data.name.c_str());
    }
    if (data.has(StudioNodeData::kTitleColor)) button.setTitleColor(data.titleColor);
    if (!data.title.empty()) button.setTitleText(data.title);
    if (data.onClick.empty()) return;
    // Stored before any lookup, so the name stays on the button even when no handler is found or
    // the handler does not know it.
    button.setCallbackName(data.onClick);
    // Without a handler class the callbacks may be bound later (StudioLoader::bindCallbacks).
    if (!handler) return;
    // The handler is asked while the tree is still being built: this button has no parent yet, and
    // later siblings do not exist. Work that needs the finished tree belongs in the loaded hook.
    if (StudioCallbackHandler::ClickCallback callback = handler->onLocateClickCallback(data.onClick))
        button.setClickCallback(std::move(callback));
    else
        Log::format("Studio", "%s: nothing answers onclick=\"%s\" of \"%s\"", path_.c_str(),
                    data.onClick.c_str(), data.name.c_str());
}

}  // namespace engine
