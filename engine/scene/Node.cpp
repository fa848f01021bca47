/*
 * Keeps a tree of nodes and carries transforms, opacity, color and life cycle events from parents
 * to children. Setters mark cached state dirty, and visit() later refreshes world transforms and
 * draws the tree in local z order. Each parent holds its children twice, as references in
 * insertion order and as plain pointers in drawing order; a removal leaves holes in both until the
 * lists are next closed up. Timers, actions and input listeners live in the Director's managers,
 * and the running flag decides whether they start paused. Hooks may change the tree, so the code
 * that calls them works on snapshots and checks parents again.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// One counter for all trees, so a change in one tree also looks like a change to code watching
// another.
std::uint64_t graphRevision = 1;
// Shared by all parents. Only the order among siblings matters, and a node added again gets a new,
// higher number.
std::uint64_t nextArrival = 1;

Scheduler& scheduler() {
    return Director::instance().getScheduler();
}
ActionManager& actions() {
    return Director::instance().getActionManager();
}
InputDispatcher& input() {
    return Director::instance().getInputDispatcher();
}

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.f;

// Multiplies two channels as fractions of 255, rounded to nearest: 200 by 128 gives (25600 + 127)
// / 255 = 100. A factor of 255 leaves the value unchanged.
std::uint8_t scaleChannel(std::uint8_t value, std::uint8_t by) {
    return std::uint8_t((unsigned(value) * unsigned(by) + 127) / 255);
}

// Snapshot of the children, so enter/exit/cleanup hooks may add or remove children meanwhile.
std::vector<RefPtr<Node>> snapshot(const std::vector<RefPtr<Node>>& children) {
    // The copied pointers also hold a reference on each child, so a child removed halfway through
    // a loop stays alive until the loop ends.
    return children;
}

}  // namespace

Node* Node::create() {
    auto node = makeRef<Node>();
    return node->init() ? autoreleased(std::move(node)) : nullptr;
}

Node::Node() = default;

Node::~Node() {
    // Children held elsewhere can outlive this node, so their parent pointers must be cleared. The
    // list may still contain holes, hence the null test.
    for (auto& child : children_)
        if (child) child->parent_ = nullptr;
    // The managers refer to the node by its address, so its entries must go before the memory
    // does. A node that was never registered skips the call.
    if (wasRegistered(kActionManager)) actions().dropTarget(this);
    if (wasRegistered(kScheduler)) scheduler().unscheduleAll(this);
    if (wasRegistered(kInputDispatcher)) input().removeListenersForNode(this);
}

void Node::lastReleased() {
    if (!actions().defersDeath(this)) delete this;
}

// --- Transform

void Node::setSkewX(float degrees) {
    if (degrees == skewX_) return;
    skewX_ = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    if (degrees == skewY_) return;
    skewY_ = degrees;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == anchor_) return;
    anchor_ = anchor;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    // The size enters the transform through the anchor offset, so a resize shifts the node's
    // origin unless the anchor is (0, 0).
    markTransformDirty();
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return toParent_;
    float a = scaleX_, b = 0, c = 0, d = scaleY_;
    if (rotation_ != 0 || skewX_ != 0 || skewY_ != 0) {
        // Scale, then shear, then a clockwise rotation (y up).
        float radians = rotation_ * kRadiansPerDegree;
        // At 90 degrees with scale 1 and no skew, cs is 0 and sn is 1, so b is -1 and c is 1: the
        // point (1, 0) goes to (0, -1), a clockwise turn with y up.
        float cs = std::cos(radians), sn = std::sin(radians);
        float kx = skewX_ != 0 ? std::tan(skewX_ * kRadiansPerDegree) : 0.f;
        float ky = skewY_ != 0 ? std::tan(skewY_ * kRadiansPerDegree) : 0.f;
        a = scaleX_ * (cs + sn * ky);
        b = scaleX_ * (cs * ky - sn);
        c = scaleY_ * (cs * kx + sn);
        d = scaleY_ * (cs - sn * kx);
    }
    // The translation puts the anchor exactly on the position. With size 100 x 40, anchor (0.5,
    // 0.5), scale 2 and position (200, 100), the offset is (100, 60), and the anchor at (50, 20)
    // lands on (200, 100).
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    toParent_ = {a, b, c, d, position_.x - (a * ax + c * ay), position_.y - (b * ax + d * ay)};
    // Only the local cache is fresh now. worldDirty_ stays set, because visit() still has to
    // rebuild world_ and tell the children.
    transformDirty_ = false;
    return toParent_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Walks the local transforms instead of reading world_, which is only as recent as the last
    // visit. The result is therefore right for nodes that are hidden or were moved since then.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(getContentRect());
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// --- Hierarchy

void Node::addChild(Node* child) {
    // Keeps the z the child already has. A null child is passed on so that insertChild() can log
    // it.
    insertChild(child, child ? child->localZ_ : 0, std::nullopt, std::nullopt);
}

void Node::addChild(Node* child, int localZOrder) {
    insertChild(child, localZOrder, std::nullopt, std::nullopt);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    insertChild(child, localZOrder, tag, std::nullopt);
}

void Node::addChild(Node* child, int localZOrder, std::string name) {
    insertChild(child, localZOrder, std::nullopt, std::move(name));
}

void Node::addChild(Node* child, int localZOrder, int tag, std::string name) {
    insertChild(child, localZOrder, tag, std::move(name));
}

void Node::reserveChildren(std::size_t more) {
    children_.reserve(children_.size() + more);
    drawOrder_.reserve(drawOrder_.size() + more);
}

// All addChild() forms end here. The checks come before any change, so a refused child keeps its
// tag, name and z.
void Node::insertChild(Node* child, int localZOrder, std::optional<int> tag,
                       std::optional<std::string> name) {
    if (!child) {
        Log::write("Node", "addChild: null child ignored");
        return;
    }
    if (!DG_ASSERT(!child->parent_, "Node", "addChild: the child already has a parent; ignored")) return;
    // A child without a parent can still be the root of this very tree, or this node itself.
    // Linking it would make a cycle, and walks up the parents would never end.
    for (const Node* p = this; p; p = p->parent_)
        if (!DG_ASSERT(p != child, "Node", "addChild: a node cannot be its own descendant; ignored")) return;
    if (tag) child->tag_ = *tag;
    if (name) child->name_ = std::move(*name);
    child->localZ_ = localZOrder;
    child->arrival_ = nextArrival++;
    child->parent_ = this;
    // world_ may date from an earlier parent, so it must be rebuilt even if the child itself has
    // not changed.
    child->worldDirty_ = true;
    // A hole at the end hides the last z; sorting a list that is in order costs one pass.
    if (!drawOrder_.empty() && (!drawOrder_.back() || drawOrder_.back()->localZ_ > localZOrder))
        drawOrderDirty_ = true;
    // Both indices count holes too, since they are positions in the lists as they stand.
    // removeChild() relies on them to find the entries without a search.
    child->childIndex_ = children_.size();
    child->drawIndex_ = drawOrder_.size();
    children_.emplace_back(child);
    drawOrder_.push_back(child);
    ++graphRevision;

    // The subtree is walked only if this parent passes its opacity on or the child still shows a
    // scaled value. Otherwise the displayed value is already the child's own.
    if (cascadeOpacity_ || child->displayedOpacity_ != child->opacity_)
        child->updateDisplayedOpacity(child->parentOpacityContribution());
    if (cascadeColor_ || child->displayedColor_ != child->color_)
        child->updateDisplayedColor(child->parentColorContribution());

    // Entering comes last, once the child is fully linked, because its hooks may inspect or change
    // the tree. If this node's transition is still pending, the child gets the second call later,
    // from the parent's onEnterTransitionDidFinish().
    if (running_) {
        child->onEnter();
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByName(std::string_view name) const {
    for (const auto& child : children_)
        if (child && child->name_ == name) return child.get();
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& child : children_)
        if (child && child->tag_ == tag) return child.get();
    return nullptr;
}

void Node::removeFromParent(bool cleanup) {
    // The parent may hold the last reference, so the node can be gone when this returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    // Clearing the slot in children_ drops the parent's reference, and the child is still used
    // after that.
    RefPtr<Node> hold(child);
    // The exit hooks run before the unlinking, so they still see the parent and the scene.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit hooks may already have moved the child elsewhere.
    if (child->parent_ != this) return;
    // Leaving a hole keeps the siblings' indices valid: removing the second of three leaves the
    // third at index 2 until closeHoles() renumbers it.
    drawOrder_[child->drawIndex_] = nullptr;
    children_[child->childIndex_].reset();
    ++holes_;
    child->parent_ = nullptr;
    child->worldDirty_ = true;
    ++graphRevision;
    // Without a parent the factor is 255, which brings the displayed value back to the node's own.
    if (child->displayedOpacity_ != child->opacity_) child->updateDisplayedOpacity(255);
    if (child->displayedColor_ != child->color_) child->updateDisplayedColor(Color3B::white());
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    if (children_.empty()) return;
    // Works in passes: exit the children, unlink them, compact the lists once, then restore their
    // look. The snapshot keeps them alive throughout.
    auto removed = snapshot(children());
    for (auto& child : removed) {
        // An earlier child's hook may have removed this one or moved it to another parent.
        if (child->parent_ != this) continue;
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup && child->parent_ == this) child->cleanup();
    }
    for (auto& child : removed) {
        if (child->parent_ != this) continue;
        child->parent_ = nullptr;
        child->worldDirty_ = true;
    }
    // Children added by the exit hooks stay.
    std::erase_if(children_, [this](const RefPtr<Node>& c) { return !c || c->parent_ != this; });
    // These plain pointers can still be read although children_ has just let go of the nodes,
    // because the snapshot holds them.
    std::erase_if(drawOrder_, [this](const Node* c) { return !c || c->parent_ != this; });
    holes_ = 0;
    reindex();
    ++graphRevision;
    for (auto& child : removed) {
        // A child with a parent here was moved by a hook, and its displayed values already come
        // from that new parent.
        if (child->parent_) continue;
        if (child->displayedOpacity_ != child->opacity_) child->updateDisplayedOpacity(255);
        if (child->displayedColor_ != child->color_) child->updateDisplayedColor(Color3B::white());
    }
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// --- Drawing order

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    localZ_ = z;
    // The parent sorts later, when it is visited or asked for its drawing order, so many changes
    // in one frame cost one sort. The arrival number stays, so ties still follow insertion order.
    if (parent_) parent_->drawOrderDirty_ = true;
    ++graphRevision;
}

void Node::setGlobalZOrder(float z) {
    if (z == globalZ_) return;
    globalZ_ = z;
    ++graphRevision;
}

void Node::setSortScope(bool scope) {
    if (scope == sortScope_) return;
    sortScope_ = scope;
    ++graphRevision;
}

std::uint64_t Node::sceneGraphRevision() {
    return graphRevision;
}

const std::vector<Node*>& Node::getChildrenInDrawOrder() {
    // sortDrawOrder() closes holes itself, so one of the two calls is enough.
    if (drawOrderDirty_)
        sortDrawOrder();
    else if (holes_)
        closeHoles();
    return drawOrder_;
}

void Node::closeHoles() const {
    // Erasing keeps the relative order of both lists, so a sorted drawing order stays sorted. The
    // stored indices are wrong until reindex() has run.
    std::erase_if(children_, [](const RefPtr<Node>& c) { return !c; });
    std::erase(drawOrder_, nullptr);
    holes_ = 0;
    reindex();
}

void Node::reindex() const {
    // Every entry is dereferenced, so the holes must be gone from both lists first.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->childIndex_ = i;
    for (std::size_t i = 0; i < drawOrder_.size(); ++i) drawOrder_[i]->drawIndex_ = i;
}

void Node::sortDrawOrder() {
    // The comparison reads both nodes and would fail on a hole.
    if (holes_) closeHoles();
    drawOrderDirty_ = false;
    auto before = [](const Node* a, const Node* b) {
        // Arrival numbers are unique, so no two siblings compare equal and std::sort, which is not
        // stable, gives the same order as the insertion sort.
        return a->localZ_ < b->localZ_ || (a->localZ_ == b->localZ_ && a->arrival_ < b->arrival_);
    };
    // Orders change a little per frame (units move), so insertion sort on the previous order is
    // linear in practice; a big shuffle falls back to a full sort.
    std::size_t n = drawOrder_.size(), moves = 0, budget = 4 * n + 32;
    for (std::size_t i = 1; i < n; ++i) {
        Node* node = drawOrder_[i];
        std::size_t j = i;
        for (; j > 0 && before(node, drawOrder_[j - 1]); --j) drawOrder_[j] = drawOrder_[j - 1];
        drawOrder_[j] = node;
        moves += i - j;
        // Tested after the node is back in place, so the list holds every child exactly once when
        // the full sort takes over.
        if (moves > budget) {
            std::sort(drawOrder_.begin(), drawOrder_.end(), before);
            break;
        }
    }
    // Only the drawing positions changed; children_ was not reordered, so childIndex_ stays valid.
    for (std::size_t i = 0; i < n; ++i) drawOrder_[i]->drawIndex_ = i;
}

// --- Look

void Node::setVisible(bool visible) {
    // No dirty mark is needed, as visit() records on a hidden node any parent change it misses.
    visible_ = visible;
}

std::uint8_t Node::parentOpacityContribution() const {
    return parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255;
}

Color3B Node::parentColorContribution() const {
    return parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::white();
}

void Node::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    if (isPlainNode())
        Node::updateDisplayedOpacity(parentOpacityContribution());
    else
        updateDisplayedOpacity(parentOpacityContribution());
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    updateDisplayedColor(parentColorContribution());
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    displayedOpacity_ = scaleChannel(opacity_, parentOpacity);
    if (!cascadeOpacity_) return;
    // With a displayed opacity of 128 here, a child of opacity 200 shows 100. This loops over the
    // live list, so an override must not add or remove children.
    for (auto& child : children()) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = {scaleChannel(color_.r, parentColor.r), scaleChannel(color_.g, parentColor.g),
                       scaleChannel(color_.b, parentColor.b)};
    if (!cascadeColor_) return;
    for (auto& child : children()) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (enabled == cascadeOpacity_) return;
    cascadeOpacity_ = enabled;
    // Switching off sends 255, which takes this node's share out of the children's displayed
    // values. Their own opacity is untouched.
    for (auto& child : children()) child->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (enabled == cascadeColor_) return;
    cascadeColor_ = enabled;
    for (auto& child : children()) child->updateDisplayedColor(enabled ? displayedColor_ : Color3B::white());
}

// --- Life cycle

void Node::onEnter() {
    transitionFinished_ = false;
    // Set before any child is entered, so a child added by a hook is entered by insertChild() at
    // once. The running test in the loop then keeps a child from being entered twice.
    running_ = true;
    resume();
    if (children_.empty()) return;
    for (auto& child : snapshot(children()))
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    // Set before the loop, so a child added by one of these hooks gets its own call from
    // insertChild() and needs no place in the snapshot.
    transitionFinished_ = true;
    if (children_.empty()) return;
    for (auto& child : snapshot(children()))
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    if (children_.empty()) return;
    for (auto& child : snapshot(children()))
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // A child's hook or the exit callback may drop the last outside reference to this node.
    RefPtr<Node> hold(this);
    if (!children_.empty()) {
        // Children exit first, while this node still counts as running and its own timers are not
        // yet paused.
        for (auto& child : snapshot(children()))
            if (child->parent_ == this && child->running_) child->onExit();
    }
    pause();
    running_ = false;
    transitionFinished_ = false;
    // Runs after the flags are cleared, so a timer or action the callback starts on this node
    // waits for the next onEnter().
    if (onExitCallback_) {
        auto callback = onExitCallback_;
        callback();
    }
}

void Node::cleanup() {
    // Removes the entries for good, unlike pause(), so a later onEnter() has nothing to resume.
    // The running flag is not touched.
    if (wasRegistered(kActionManager)) actions().removeAllActionsFromTarget(this);
    if (wasRegistered(kScheduler)) scheduler().unscheduleAll(this);
    if (wasRegistered(kInputDispatcher)) input().removeListenersForNode(this);
    if (children_.empty()) return;
    for (auto& child : snapshot(children())) child->cleanup();
}

void Node::pause() {
    if (wasRegistered(kScheduler)) scheduler().pauseTarget(this);
    if (wasRegistered(kActionManager)) actions().pauseTarget(this);
    if (wasRegistered(kInputDispatcher)) input().pauseListenersForNode(this);
}

void Node::resume() {
    if (wasRegistered(kScheduler)) scheduler().resumeTarget(this);
    if (wasRegistered(kActionManager)) actions().resumeTarget(this);
    if (wasRegistered(kInputDispatcher)) input().resumeListenersForNode(this);
}

// --- Time

void Node::update(float) {}

void Node::scheduleUpdate(int priority) {
    scheduler().scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, !running_);
}

void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}

void Node::schedule(Scheduler::Callback callback, std::string key, float interval, unsigned repeat,
                    float delay) {
    scheduler().schedule(this, std::move(key), std::move(callback), interval, repeat, delay, !running_);
}

void Node::scheduleOnce(Scheduler::Callback callback, std::string key, float delay) {
    scheduler().scheduleOnce(this, std::move(key), std::move(callback), delay, !running_);
}

void Node::unschedule(std::string_view key) {
    scheduler().unschedule(this, key);
}

void Node::unscheduleAll() {
    scheduler().unscheduleAll(this);
}

bool Node::isScheduled(std::string_view key) const {
    return scheduler().isScheduled(this, key);
}

// --- Actions

Action* Node::runAction(Action* action) {
    // The last argument adds the action paused on a node that is not running; resume() in
    // onEnter() then lets it go on.
    actions().addAction(action, this, !running_);
    return action;
}

void Node::stopAction(Action* action) {
    // An action that belongs to another node is left alone.
    if (action && action->getOriginalTarget() == this) actions().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actions().removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    actions().removeAllActionsByTag(tag, this);
}

void Node::stopAllActions() {
    actions().removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return actions().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return actions().getNumberOfRunningActionsInTarget(this);
}

// --- Drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld, bool parentDirty) {
    if (!visible_) {
        // Hidden subtrees are not refreshed; remember to refresh them once shown.
        if (parentDirty) worldDirty_ = true;
        return;
    }
    // Passed on to the children, so moving one node rebuilds the world transforms of its visible
    // subtree, while unchanged branches keep theirs.
    bool dirty = parentDirty || worldDirty_;
    if (dirty) {
        world_ = parentWorld * getNodeToParentTransform();
        worldDirty_ = false;
    }
    if (drawOrderDirty_)
        sortDrawOrder();
    else if (holes_)
        closeHoles();
    // Must be matched by endSortScope() after the last child, so that the whole subtree draws
    // inside the scope.
    if (sortScope_) renderer.beginSortScope(globalZ_);
    // By index, skipping holes: a child's visit may remove siblings or add children.
    std::size_t i = 0, n = drawOrder_.size();
    // Stops at the first child with z of 0 or more, and the second loop goes on from there: for z
    // -1, 0, 2 the order is -1, this node, 0, 2. The count is taken beforehand, so children
    // appended during the visit wait for the next one.
    for (; i < n && (!drawOrder_[i] || drawOrder_[i]->localZ_ < 0); ++i)
        if (Node* child = drawOrder_[i]) child->visit(renderer, world_, dirty);
    draw(renderer, world_);
    for (; i < n; ++i)
        if (Node* child = drawOrder_[i]) child->visit(renderer, world_, dirty);
    if (sortScope_) renderer.endSortScope();
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
