#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/AffineTransform.h"
#include "engine/core/BlockPool.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/runtime/Scheduler.h"

namespace engine {

class Action;
class Renderer;
class Scene;
class ShaderProgram;

// An element of the scene graph.
//
// Geometry: design units, y up. The position is where the anchor point (a fraction of the content
// size) sits in the parent's space. Rotation is in degrees, clockwise. Transforms are cached and
// recomputed only after a change.
//
// Life cycle: a node is running while it is entered (normally: while it is in the running scene).
// onEnter() marks the node running and resumes its timers, actions and input listeners, then
// enters its children; onExit() exits the children, pauses all of that and clears the running flag,
// then calls the exit callback. Game code may call onExit()/onEnter() on a node that stays in the
// tree: it stays visible but gets no touches, keys, timers or actions. Adding a child to a running
// node enters the child; removing a running child exits it; removing a child that is not running
// raises no exit. Timers and actions started on a node that is not running wait for its onEnter().
//
// Aligned to a cache line, so that the fields a per-frame setter touches share the vtable
// pointer's line (see the hot data below).
class alignas(64) Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    ~Node() override;

    // Nodes come from the block pool: a screen or a wave makes and drops them by the thousand.
    // Every node is over-aligned, so these are the forms new and delete use; a subclass aligned
    // past the pool's blocks gets its memory from the general heap.
    static void* operator new(std::size_t size, std::align_val_t alignment) {
        if (std::size_t(alignment) > BlockPool::kAlignment) return ::operator new(size, alignment);
        return BlockPool::allocate(size);
    }
    static void operator delete(void* block, std::size_t size, std::align_val_t alignment) noexcept {
        if (std::size_t(alignment) > BlockPool::kAlignment) return ::operator delete(block, alignment);
        BlockPool::release(block, size);
    }
    // Second construction step for subclasses; false makes create() give null.
    virtual bool init() { return true; }

    // --- Transform
    // True when the node is exactly a Node, not a subclass: its virtual setters are then Node's
    // own, so code that sets thousands of nodes a frame (actions) calls them directly. The test
    // never mistakes a subclass for a Node; at worst a Node takes the virtual call.
    bool isPlainNode() const { return &typeid(*this) == &typeid(Node); }

    // Every position setter goes through setPosition(const Vec2&). An override should add
    // `using Node::setPosition;` to keep the other overloads visible (likewise for setScale).
    // The setters are inline, and take the straight path when the value changes (as it does for
    // an action every frame); the comparisons use | for one jump instead of one per component.
    virtual void setPosition(const Vec2& position) {
        if ((position.x != position_.x) | (position.y != position_.y)) [[likely]] {
            position_ = position;
            markTransformDirty();
        }
    }
    void setPosition(float x, float y) { placeAt(Vec2{x, y}); }
    void setPositionX(float x) { placeAt(Vec2{x, position_.y}); }
    void setPositionY(float y) { placeAt(Vec2{position_.x, y}); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Every scale setter goes through setScale(float, float).
    virtual void setScale(float scaleX, float scaleY) {
        if ((scaleX != scaleX_) | (scaleY != scaleY_)) [[likely]] {
            scaleX_ = scaleX;
            scaleY_ = scaleY;
            markTransformDirty();
        }
    }
    void setScale(float scale) { scaleTo(scale, scale); }
    void setScaleX(float scaleX) { scaleTo(scaleX, scaleY_); }
    void setScaleY(float scaleY) { scaleTo(scaleX_, scaleY); }
    // The X scale; meaningful when both scales are equal.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise on screen.
    virtual void setRotation(float degrees) {
        if (degrees != rotation_) [[likely]] {
            rotation_ = degrees;
            markTransformDirty();
        }
    }
    float getRotation() const { return rotation_; }

    // Shear angles in degrees: skew X moves points along x by tan(skewX) * y, skew Y along y by
    // tan(skewY) * x (before rotation).
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }

    void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    // (0, 0, content size) in the node's own space.
    Rect getContentRect() const { return {Vec2{}, contentSize_}; }
    // The axis-aligned box around the transformed content rectangle, in the parent's space.
    Rect getBoundingBox() const;

    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    // Through every ancestor, up to the root of the tree the node is in.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, with node-space points measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // --- Hierarchy
    // A child that already has a parent is refused (logged). The node holds a reference on its children.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, std::string name);
    void addChild(Node* child, int localZOrder, int tag, std::string name);
    // Room for that many more children, for a caller that knows how many it is about to add.
    void reserveChildren(std::size_t more);

    Node* getParent() const { return parent_; }
    // Insertion order. Copy it before iterating if the loop may add or remove children.
    const std::vector<RefPtr<Node>>& getChildren() const {
        if (holes_) closeHoles();
        return children_;
    }
    std::size_t getChildrenCount() const { return children_.size() - holes_; }
    // The first direct child with that name or tag, in insertion order.
    Node* getChildByName(std::string_view name) const;
    Node* getChildByTag(int tag) const;
    // Children in drawing order: local z, ties in insertion order. Sorted on demand.
    const std::vector<Node*>& getChildrenInDrawOrder();

    // cleanup = stop the subtree's actions, timers and input listeners (see cleanup()).
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);

    // The scene at the root of the node's tree; null when the root is not a scene.
    Scene* getScene() const;

    // --- Drawing order
    // Siblings draw in ascending local z; negative values draw behind the parent.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    // Orders drawing across the whole scene: the renderer draws higher global z later; the default 0.
    void setGlobalZOrder(float z);
    float getGlobalZOrder() const { return globalZ_; }
    // A sort scope: the global z of the nodes below orders them only among this subtree, which
    // draws as a whole where this node draws (at its own global z among the rest).
    void setSortScope(bool scope);
    bool isSortScope() const { return sortScope_; }
    // Grows whenever a node is added, removed or reordered anywhere: input dispatch resorts then.
    static std::uint64_t sceneGraphRevision();

    // --- Identity
    // Assigned in place: names are short, and a string made to be moved in costs a second copy.
    void setName(std::string_view name) { name_.assign(name); }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // --- Look
    // Drawing only: touches and other input still reach invisible nodes.
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    // The displayed value is the node's own times its parent's displayed value when the parent
    // cascades; otherwise the node's own.
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return opacity_; }
    std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    // Recompute the displayed value from the parent's contribution and pass it down when cascading.
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // The program that draws this node; null = the renderer's default for the node's kind.
    // ShaderProgram belongs to the renderer; the template defers the conversion to Ref to the caller.
    template <class Program = ShaderProgram>
    void setShaderProgram(Program* program) {
        shaderHolder_ = program;
        shaderProgram_ = program;
    }
    ShaderProgram* getShaderProgram() const { return shaderProgram_; }

    // --- Life cycle
    virtual void onEnter();
    // After the entry transition (at once when there is none); passed to the children.
    virtual void onEnterTransitionDidFinish();
    // Before the exit; passed to the children.
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the actions, timers and input listeners of the node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }
    // Called at the end of onExit(); a copy is called, so it may replace or clear itself.
    void setOnExitCallback(std::function<void()> callback) { onExitCallback_ = std::move(callback); }
    const std::function<void()>& getOnExitCallback() const { return onExitCallback_; }
    // Pause or resume this node's timers, actions and input listeners (not its children's).
    void pause();
    void resume();

    // --- Time
    // Called every frame after scheduleUpdate(), lower priority first.
    virtual void update(float dt);
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    // A keyed timer (see Scheduler::schedule): repeat = extra runs after the first.
    void schedule(Scheduler::Callback callback, std::string key, float interval = 0,
                  unsigned repeat = Scheduler::kRepeatForever, float delay = 0);
    void scheduleOnce(Scheduler::Callback callback, std::string key, float delay);
    void unschedule(std::string_view key);
    // Every timer and the update.
    void unscheduleAll();
    bool isScheduled(std::string_view key) const;

    // --- Actions
    // Starts it now (its start hook runs here); it steps from the next frame. Returns the action.
    Action* runAction(Action* action);
    // Stopping runs the action's stop hook.
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- Drawing
    // Skips invisible nodes; visits children with local z < 0, then draw(), then the other
    // children. `parentDirty` says the parent's world transform changed since the last visit.
    virtual void visit(Renderer& renderer, const AffineTransform& parentWorld, bool parentDirty);
    // Draws the node itself with its world transform; nothing for a plain node.
    virtual void draw(Renderer& renderer, const AffineTransform& world);
    // The world transform computed by the last visit.
    const AffineTransform& getVisitedWorldTransform() const { return world_; }

private:
    friend class InputDispatcher;

    // A node whose actions are being stepped dies when their step ends.
    void lastReleased() override;

    void insertChild(Node* child, int localZOrder, std::optional<int> tag, std::optional<std::string> name);
    // Removed children leave holes (null entries) in both lists, so that removing many is linear;
    // the lists are closed up before anything reads them.
    void closeHoles() const;
    void reindex() const;
    const std::vector<RefPtr<Node>>& children() const { return getChildren(); }
    void markTransformDirty() {
        transformDirty_ = true;
        worldDirty_ = true;
    }
    // The non-virtual overloads: a plain node's setter is called directly.
    void placeAt(const Vec2& position) {
        if (isPlainNode())
            Node::setPosition(position);
        else
            setPosition(position);
    }
    void scaleTo(float scaleX, float scaleY) {
        if (isPlainNode())
            Node::setScale(scaleX, scaleY);
        else
            setScale(scaleX, scaleY);
    }
    std::uint8_t parentOpacityContribution() const;
    Color3B parentColorContribution() const;
    void sortDrawOrder();

    // Hot data first: the setters that actions call every frame touch the first of these, next to
    // the reference count and the vtable; visit and transform refresh touch the rest.
    Vec2 position_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    mutable bool transformDirty_ = true;
    bool worldDirty_ = true;
    bool visible_ = true;
    bool running_ = false;
    bool transitionFinished_ = false;
    bool drawOrderDirty_ = false;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool sortScope_ = false;
    std::uint8_t opacity_ = 255;
    std::uint8_t displayedOpacity_ = 255;
    Node* parent_ = nullptr;
    float skewX_ = 0, skewY_ = 0;
    Vec2 anchor_;
    Size contentSize_;
    mutable AffineTransform toParent_;
    AffineTransform world_;
    int localZ_ = 0;
    float globalZ_ = 0;
    std::uint64_t arrival_ = 0;   // order of insertion among siblings, the tie-break of local z
    std::size_t childIndex_ = 0;  // its place in the parent's children_ and drawOrder_
    std::size_t drawIndex_ = 0;
    std::uint32_t inputOrder_ = 0;  // rank among listener nodes, front-most highest (input dispatcher)
    Color3B color_;
    Color3B displayedColor_;

    mutable std::vector<RefPtr<Node>> children_;
    mutable std::vector<Node*> drawOrder_;
    mutable std::size_t holes_ = 0;  // in each of the two lists
    int tag_ = kInvalidTag;
    std::string name_;
    std::function<void()> onExitCallback_;
    RefPtr<Ref> shaderHolder_;
    ShaderProgram* shaderProgram_ = nullptr;
};

}  // namespace engine
