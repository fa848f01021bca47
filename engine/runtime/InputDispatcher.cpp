/*
 * Puts listeners in calling order and runs their callbacks for touches, keys, mouse and custom
 * events. Listeners are kept in a list per type, while byNode_ finds the node-bound ones for
 * pausing and removal. Each dispatch prepares its list, walks it by index and ends with
 * endDispatch. During a dispatch the lists keep their length: a removal only clears registered_,
 * an addition waits in pending_, and the outermost endDispatch applies both. For node-bound
 * listeners, refreshNodeOrder ranks the nodes by drawing order and prepare sorts by that rank.
 */
#include "engine/runtime/InputDispatcher.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeyboardListener.h"
#include "engine/runtime/MouseListener.h"
#include "engine/runtime/MultiTouchListener.h"
#include "engine/runtime/TouchListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Smaller bands are called first.
int band(const EventListener* l) {
    // A listener removed during a dispatch stays listed with a null node_, so without this test it
    // would pass for a fixed-priority one. Such entries do get sorted: a touch callback can remove
    // a multi-touch listener before that list is prepared.
    if (!l->isRegistered()) return 3;
    if (l->getNode()) return 1;
    return l->getFixedPriority() < 0 ? 0 : 2;
}

bool contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

InputDispatcher::InputDispatcher() = default;
InputDispatcher::~InputDispatcher() = default;

// Asked just before each callback, so a listener removed, disabled or paused by an earlier
// callback in the same walk gets nothing.
bool InputDispatcher::usable(const EventListener* listener) {
    return listener->registered_ && listener->enabled_ && !listener->paused_;
}

void InputDispatcher::addListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        Log::write("InputDispatcher", "a scene-graph listener needs a node; ignored");
        return;
    }
    registerListener(listener, node, 0);
}

void InputDispatcher::addListenerWithFixedPriority(EventListener* listener, int priority) {
    registerListener(listener, nullptr, priority);
}

CustomEventListener* InputDispatcher::addCustomEventListener(std::string eventName,
                                                             CustomEventListener::Callback callback) {
    CustomEventListener* listener = CustomEventListener::create(std::move(eventName), std::move(callback));
    // Priority 1 places it after the node-bound listeners and after those with fixed priority 0.
    registerListener(listener, nullptr, 1);
    return listener;
}

void InputDispatcher::registerListener(EventListener* listener, Node* node, int priority) {
    if (!listener) return;
    if (listener->registered_) {
        Log::write("InputDispatcher", "the listener is already registered; ignored");
        return;
    }
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = priority;
    listener->order_ = nextOrder_++;
    // A listener on a node that is not running yet starts paused and waits for
    // resumeListenersForNode.
    listener->paused_ = node && !node->isRunning();
    if (node) {
        byNode_[node].push_back(listener);
        node->markRegistered(Ref::kInputDispatcher);
        // The new node has no rank yet, so the order must be rebuilt even if the scene graph has
        // not changed.
        nodeSetChanged_ = true;
    }
    List& list = listFor(listener->getType());
    if (dispatching_ > 0) {
        // Removed and added again during the same dispatch: it is still in its list.
        auto& items = list.items;
        bool listed = std::any_of(items.begin(), items.end(), [&](auto& l) { return l.get() == listener; });
        bool queued =
            std::any_of(pending_.begin(), pending_.end(), [&](auto& l) { return l.get() == listener; });
        // A second entry would call the listener twice per event. The old entry survives the purge
        // in endDispatch because registered_ is true again.
        if (listed) {
            list.needsSort = true;
            list.hasNodeListeners |= node != nullptr;
        } else if (!queued) {
            // The dispatch loops read items.size() on each step, so a listener appended now could
            // receive the very event during which it was added.
            pending_.emplace_back(listener);
        }
        return;
    }
    list.items.emplace_back(listener);
    list.needsSort = true;
    list.hasNodeListeners |= node != nullptr;
}

void InputDispatcher::unregister(EventListener* listener) {
    if (!listener->registered_) return;
    listener->registered_ = false;
    if (const Node* node = listener->node_) {
        auto it = byNode_.find(node);
        if (it != byNode_.end()) {
            std::erase(it->second, listener);
            // Empty entries are dropped so that removeListenersForNode can return at once when no
            // node has listeners.
            if (it->second.empty()) byNode_.erase(it);
        }
        nodeSetChanged_ = true;
    }
    listener->node_ = nullptr;
    if (dispatching_ > 0) {
        // Erasing now would shift the indices of a running walk and could free the listener whose
        // callback is executing.
        needsPurge_ = true;
        return;
    }
    // The list may hold the last reference, so the listener must not be used after this.
    std::erase_if(listFor(listener->getType()).items,
                  [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
}

void InputDispatcher::removeListener(EventListener* listener) {
    if (listener) unregister(listener);
}

void InputDispatcher::removeListenersForNode(const Node* node) {
    if (byNode_.empty()) return;  // every node asks as it goes
    auto it = byNode_.find(node);
    if (it == byNode_.end()) return;
    // A copy, because unregister erases from the original vector and finally removes its map
    // entry.
    std::vector<EventListener*> listeners = it->second;
    for (EventListener* l : listeners) unregister(l);
}

void InputDispatcher::removeCustomEventListeners(std::string_view eventName) {
    // Matches are collected first, since unregister may erase from the list being searched.
    // Listeners added during the current dispatch are found in pending_.
    std::vector<EventListener*> doomed;
    for (auto& l : listFor(EventListener::Type::Custom).items)
        if (static_cast<CustomEventListener*>(l.get())->getEventName() == eventName)
            doomed.push_back(l.get());
    for (auto& l : pending_)
        if (l->getType() == EventListener::Type::Custom &&
            static_cast<CustomEventListener*>(l.get())->getEventName() == eventName)
            doomed.push_back(l.get());
    for (EventListener* l : doomed) unregister(l);
}

void InputDispatcher::removeAllListeners() {
    // The copied references keep the listeners alive and the loop independent of the lists that
    // unregister edits.
    std::vector<RefPtr<EventListener>> all = pending_;
    for (auto& list : lists_) all.insert(all.end(), list.items.begin(), list.items.end());
    for (auto& l : all) unregister(l.get());
}

void InputDispatcher::pauseListenersForNode(const Node* node) {
    auto it = byNode_.find(node);
    if (it == byNode_.end()) return;
    // Separate from enabled_, so resuming a node does not switch on a listener that was disabled
    // by hand.
    for (EventListener* l : it->second) l->paused_ = true;
}

void InputDispatcher::resumeListenersForNode(const Node* node) {
    auto it = byNode_.find(node);
    if (it == byNode_.end()) return;
    for (EventListener* l : it->second) l->paused_ = false;
}

void InputDispatcher::refreshNodeOrder() {
    if (!nodeSetChanged_ && graphRevisionSeen_ == Node::sceneGraphRevision()) return;
    nodeSetChanged_ = false;
    graphRevisionSeen_ = Node::sceneGraphRevision();
    // Each listener node gets a key whose order is the drawing order of the whole tree, without
    // walking the tree: its root's rank (the running scene last, so its nodes count as front-most,
    // other trees by creation), then (local z, arrival) of every node on the path down from the
    // root, then a mark for the node itself that sorts after its children below z 0 and before
    // the others. Only the listeners' nodes and their ancestors are read.
    Node* runningRoot = Director::instance().getRunningScene();
    // Flat arrays shared by all the nodes; each Ranked entry stores where its own slices begin and
    // how long they are.
    keys_.clear();
    levels_.clear();
    ranked_.clear();
    for (auto& [listened, listeners] : byNode_) {
        Node* node = const_cast<Node*>(listened);
        std::size_t first = keys_.size(), firstLevel = levels_.size();
        // Pushed first, it ends up last after the reversal. Under the running root, a node with z
        // 0 and arrival 5 gets (1,0) (0,5) (0,0); its child with z 2 and arrival 7 gets (1,0)
        // (0,5) (2,7) (0,0). They differ at the third key, where (0,0) is smaller, so the child
        // ranks in front.
        keys_.push_back({0, 0});  // the node itself
        // Levels run from the outermost scope to the node itself after the reversal. A node with
        // global z 9 inside a scope at 1 compares as 1 against an outside node at 5, and so stays
        // behind it.
        levels_.push_back({node, node->globalZ_});
        // A scope node's own drawing sits at its z inside its scope as well.
        if (node->sortScope_) levels_.push_back({node, node->globalZ_});
        Node* root = node;
        for (; root->getParent(); root = root->getParent()) {
            keys_.push_back({root->localZ_, root->arrival_});
            if (root->getParent()->sortScope_)
                levels_.push_back({root->getParent(), root->getParent()->globalZ_});
        }
        keys_.push_back({root == runningRoot ? 1 : 0, root == runningRoot ? 0 : root->uniqueId()});
        std::reverse(keys_.begin() + std::ptrdiff_t(first), keys_.end());
        std::reverse(levels_.begin() + std::ptrdiff_t(firstLevel), levels_.end());
        ranked_.push_back({node, first, keys_.size() - first, firstLevel, levels_.size() - firstLevel});
    }
    // Higher global z counts as further in front, whatever the tree says, within the sort scopes
    // both share.
    std::sort(ranked_.begin(), ranked_.end(), [this](const Ranked& a, const Ranked& b) {
        for (std::size_t i = 0; i < a.levels && i < b.levels; ++i) {
            const Level& la = levels_[a.firstLevel + i];
            const Level& lb = levels_[b.firstLevel + i];
            if (la.z != lb.z) return la.z < lb.z;
            // With equal z, two different elements share no deeper scope, so the tree keys decide;
            // the same scope on both sides means comparing one level further in.
            if (la.element != lb.element) break;
        }
        auto ka = keys_.begin() + std::ptrdiff_t(a.first), kb = keys_.begin() + std::ptrdiff_t(b.first);
        return std::lexicographical_compare(ka, ka + std::ptrdiff_t(a.length), kb,
                                            kb + std::ptrdiff_t(b.length));
    });
    // Most changes (units re-sorted under a board) leave the listeners' order as it was; the
    // listener lists are sorted again only when it moved.
    std::uint32_t next = 1;
    bool moved = false;
    for (const Ranked& r : ranked_) {
        moved |= r.node->inputOrder_ != next;
        r.node->inputOrder_ = next++;
    }
    // Each list remembers the epoch it was sorted at, so the lists of other types notice the
    // change when they are next prepared.
    if (moved) ++orderEpoch_;
}

void InputDispatcher::prepare(List& list) {
    // A nested dispatch must not reorder a list an outer dispatch is walking.
    if (dispatching_ > 1) return;
    // Refreshing may advance orderEpoch_, so it has to come before the staleness test.
    if (list.hasNodeListeners) refreshNodeOrder();
    bool stale = list.hasNodeListeners && list.sortedRevision != orderEpoch_;
    if (!list.needsSort && !stale) return;
    list.needsSort = false;
    list.sortedRevision = orderEpoch_;
    std::sort(list.items.begin(), list.items.end(),
              [](const RefPtr<EventListener>& x, const RefPtr<EventListener>& y) {
                  const EventListener* a = x.get();
                  const EventListener* b = y.get();
                  int ba = band(a), bb = band(b);
                  if (ba != bb) return ba < bb;
                  if (ba == 1) {
                      // The higher rank is further in front and is called first; listeners on the
                      // same node fall through to registration order.
                      if (a->node_ != b->node_) return a->node_->inputOrder_ > b->node_->inputOrder_;
                  } else if (ba != 3 && a->fixedPriority_ != b->fixedPriority_) {
                      return a->fixedPriority_ < b->fixedPriority_;
                  }
                  return a->order_ < b->order_;
              });
}

void InputDispatcher::endDispatch() {
    if (--dispatching_ > 0) return;
    if (needsPurge_) {
        needsPurge_ = false;
        for (auto& list : lists_)
            std::erase_if(list.items, [](const RefPtr<EventListener>& l) { return !l->registered_; });
    }
    if (pending_.empty()) return;
    std::vector<RefPtr<EventListener>> added;
    // Emptied before the additions are applied, with the local vector now holding the references.
    added.swap(pending_);
    for (auto& l : added) {
        // Added and removed again within the same dispatch, so it never enters a list.
        if (!l->registered_) continue;
        List& list = listFor(l->getType());
        list.items.push_back(l);
        list.needsSort = true;
        list.hasNodeListeners |= l->node_ != nullptr;
    }
}

// Offers each touch to the single-touch listeners in order. Returning true from onTouchBegan
// claims the touch, and its later phases go only to listeners that claimed it. A swallowing
// listener ends the walk and keeps the touch from the multi-touch listeners: of touches 1 and 2,
// if 1 is swallowed, those receive only 2.
void InputDispatcher::dispatchTouches(Phase phase, const std::vector<Touch*>& touches) {
    beginDispatch();
    List& singles = listFor(EventListener::Type::Touch);
    prepare(singles);
    std::vector<Touch*> rest;
    for (Touch* touch : touches) {
        int id = touch->getId();
        bool swallowed = false;
        for (std::size_t i = 0; i < singles.items.size() && !swallowed; ++i) {
            auto* l = static_cast<TouchListener*>(singles.items[i].get());
            if (!usable(l)) continue;
            // The callback may remove the node from the scene, so it is kept alive until the
            // callback returns.
            RefPtr<Node> hold(l->node_);
            if (phase == Phase::Began) {
                if (!l->onTouchBegan || !l->onTouchBegan(touch)) continue;
                // The callback may have removed its own listener, in which case no claim is
                // recorded.
                if (l->registered_) l->claimed_.push_back(id);
            } else {
                if (!l->hasClaimed(id)) continue;
                auto& callback = phase == Phase::Moved   ? l->onTouchMoved
                                 : phase == Phase::Ended ? l->onTouchEnded
                                                         : l->onTouchCancelled;
                if (callback) callback(touch);
            }
            if (l->swallow_) {
                swallowed = true;
                if (phase == Phase::Began) swallowed_.push_back(id);
            }
        }
        // Still swallowed when the listener that took it has gone since.
        if (phase != Phase::Began && contains(swallowed_, id)) swallowed = true;
        if (phase == Phase::Ended || phase == Phase::Cancelled) {
            // Claims are dropped from unusable listeners as well, so a later touch that reuses the
            // id does not meet an old claim.
            for (auto& l : singles.items) std::erase(static_cast<TouchListener*>(l.get())->claimed_, id);
            std::erase(swallowed_, id);
        }
        if (!swallowed) rest.push_back(touch);
    }
    if (!rest.empty()) {
        List& multis = listFor(EventListener::Type::MultiTouch);
        prepare(multis);
        for (std::size_t i = 0; i < multis.items.size(); ++i) {
            auto* l = static_cast<MultiTouchListener*>(multis.items[i].get());
            if (!usable(l)) continue;
            RefPtr<Node> hold(l->node_);
            auto& callback = phase == Phase::Began   ? l->onTouchesBegan
                             : phase == Phase::Moved ? l->onTouchesMoved
                             : phase == Phase::Ended ? l->onTouchesEnded
                                                     : l->onTouchesCancelled;
            // Multi-touch listeners claim nothing: each usable one gets the remaining touches of
            // the batch in a single call.
            if (callback) callback(rest);
        }
    }
    endDispatch();
}

void InputDispatcher::touchesBegan(const std::vector<TouchPoint>& points) {
    std::vector<RefPtr<Touch>> began;
    std::vector<Touch*> raw;
    for (const TouchPoint& p : points) {
        if (auto it = touches_.find(p.id); it != touches_.end()) {
            // The id is still down, so its old touch is cancelled first. This reference keeps that
            // touch alive if a callback clears touches_.
            RefPtr<Touch> old = it->second;
            dispatchTouches(Phase::Cancelled, {old.get()});
            // Erased by id, since the callbacks may have changed the map and invalidated the
            // iterator.
            touches_.erase(p.id);
        }
        auto touch = makeRef<Touch>(p.id, p.location);
        touches_[p.id] = touch;
        raw.push_back(touch.get());
        began.push_back(std::move(touch));
    }
    if (!raw.empty()) dispatchTouches(Phase::Began, raw);
}

void InputDispatcher::touchesMoved(const std::vector<TouchPoint>& points) {
    std::vector<RefPtr<Touch>> moved;
    std::vector<Touch*> raw;
    for (const TouchPoint& p : points) {
        auto it = touches_.find(p.id);
        if (it == touches_.end()) continue;
        it->second->moveTo(p.location);
        raw.push_back(it->second.get());
        // Keeps the touch alive through the dispatch even if a callback calls clearTouches.
        moved.push_back(it->second);
    }
    if (!raw.empty()) dispatchTouches(Phase::Moved, raw);
}

void InputDispatcher::touchesEnded(const std::vector<TouchPoint>& points) {
    std::vector<RefPtr<Touch>> ended;
    std::vector<Touch*> raw;
    for (const TouchPoint& p : points) {
        auto it = touches_.find(p.id);
        if (it == touches_.end()) continue;
        if (it->second->getLocation() != p.location) it->second->moveTo(p.location);
        raw.push_back(it->second.get());
        ended.push_back(it->second);
        // Erased before the dispatch, so a callback already finds the id free; `ended` keeps the
        // touch alive until then.
        touches_.erase(it);
    }
    if (!raw.empty()) dispatchTouches(Phase::Ended, raw);
}

void InputDispatcher::touchesCancelled(const std::vector<TouchPoint>& points) {
    std::vector<RefPtr<Touch>> cancelled;
    std::vector<Touch*> raw;
    for (const TouchPoint& p : points) {
        auto it = touches_.find(p.id);
        if (it == touches_.end()) continue;
        // The reported location is not used, so the touch keeps its last known one.
        raw.push_back(it->second.get());
        cancelled.push_back(it->second);
        touches_.erase(it);
    }
    if (!raw.empty()) dispatchTouches(Phase::Cancelled, raw);
}

// Forgets touches without calling Ended or Cancelled callbacks; later moves and ends for those ids
// are ignored.
void InputDispatcher::clearTouches() {
    touches_.clear();
    swallowed_.clear();
    for (auto& l : listFor(EventListener::Type::Touch).items)
        static_cast<TouchListener*>(l.get())->claimed_.clear();
}

template <class Listener, class Callback, class Value>
void InputDispatcher::deliver(EventListener::Type type, Callback Listener::*callback, Value value) {
    beginDispatch();
    List& list = listFor(type);
    prepare(list);
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        // The cast relies on each list holding listeners of one type, so `type` must match
        // `Listener`.
        auto* l = static_cast<Listener*>(list.items[i].get());
        if (!usable(l) || !(l->*callback)) continue;
        RefPtr<Node> hold(l->node_);
        (l->*callback)(value);
    }
    endDispatch();
}

void InputDispatcher::keyPressed(KeyCode key) {
    deliver(EventListener::Type::Keyboard, &KeyboardListener::onKeyPressed, key);
}

void InputDispatcher::keyReleased(KeyCode key) {
    deliver(EventListener::Type::Keyboard, &KeyboardListener::onKeyReleased, key);
}

void InputDispatcher::mouseScrolled(Vec2 amount) {
    deliver(EventListener::Type::Mouse, &MouseListener::onMouseScroll, amount);
}

void InputDispatcher::mouseMoved(Vec2 location) {
    deliver(EventListener::Type::Mouse, &MouseListener::onMouseMove, location);
}

// Runs synchronously and may be called from inside another callback. Names are compared for each
// usable listener, and an event nobody listens for does nothing.
void InputDispatcher::dispatchCustomEvent(std::string_view eventName, void* userData) {
    beginDispatch();
    List& list = listFor(EventListener::Type::Custom);
    prepare(list);
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        auto* l = static_cast<CustomEventListener*>(list.items[i].get());
        if (!usable(l) || !l->callback || l->getEventName() != eventName) continue;
        RefPtr<Node> hold(l->node_);
        l->callback(userData);
    }
    endDispatch();
}

}  // namespace engine
