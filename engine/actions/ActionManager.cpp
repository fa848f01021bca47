#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager::Bucket* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        Log::write("ActionManager", "ignored an action without target");
        return;
    }
    if (action->getTarget()) {
        Log::write("ActionManager", "ignored an action that is already running");
        return;
    }
    Bucket* bucket = find(target);
    if (!bucket) {
        if (free_.empty()) {
            pool_.push_back(std::make_unique<Bucket>());
            bucket = pool_.back().get();
        } else {
            bucket = free_.back();
            free_.pop_back();
        }
        bucket->target = target;
        bucket->paused = paused;
        bucket->dead = false;
        bucket->live = 0;
        order_.push_back(bucket);
        index_.emplace(target, bucket);
    }
    bucket->slots.push_back({RefPtr<Action>(action), updating_ ? generation_ : 0});
    ++bucket->live;
    action->startWithTarget(target);
}

RefPtr<Action> ActionManager::takeSlot(Bucket& bucket, std::size_t index) {
    RefPtr<Action> action = std::move(bucket.slots[index].action);
    if (updating_) {
        // It may be the action being stepped: keep it alive until update() is done.
        graveyard_.push_back(action);
        needsCompaction_ = true;
    } else
        bucket.slots.erase(bucket.slots.begin() + std::ptrdiff_t(index));
    --bucket.live;
    return action;
}

void ActionManager::retire(Bucket& bucket) {
    bucket.dead = true;
    if (updating_)
        for (Slot& slot : bucket.slots)
            if (slot.action) graveyard_.push_back(std::move(slot.action));
    bucket.slots.clear();
    bucket.live = 0;
    index_.erase(bucket.target);
    needsCompaction_ = true;
}

void ActionManager::retireIfEmpty(Bucket& bucket) {
    if (bucket.live == 0) retire(bucket);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Bucket* bucket = find(action->getOriginalTarget());
    if (!bucket) return;
    for (std::size_t i = 0; i < bucket->slots.size(); ++i) {
        if (bucket->slots[i].action.get() != action) continue;
        RefPtr<Action> taken = takeSlot(*bucket, i);
        retireIfEmpty(*bucket);
        taken->stop();
        return;
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) return;
    Bucket* bucket = find(target);
    if (!bucket) return;
    for (std::size_t i = 0; i < bucket->slots.size(); ++i) {
        const Slot& slot = bucket->slots[i];
        if (!slot.action || slot.action->getTag() != tag) continue;
        RefPtr<Action> taken = takeSlot(*bucket, i);
        retireIfEmpty(*bucket);
        taken->stop();
        return;
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) return;
    Bucket* bucket = find(target);
    if (!bucket) return;
    // Stop hooks run after the removal, so they may run or stop actions freely.
    std::vector<RefPtr<Action>> taken;
    for (std::size_t i = bucket->slots.size(); i-- > 0;) {
        const Slot& slot = bucket->slots[i];
        if (slot.action && slot.action->getTag() == tag) taken.push_back(takeSlot(*bucket, i));
    }
    retireIfEmpty(*bucket);
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) (*it)->stop();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Bucket* bucket = find(target);
    if (!bucket) return;
    std::vector<RefPtr<Action>> taken;
    taken.reserve(bucket->live);
    for (Slot& slot : bucket->slots)
        if (slot.action) taken.push_back(std::move(slot.action));
    retire(*bucket);
    for (auto& action : taken) action->stop();
    // One of them may be the action being stepped (a sequence ending in a removal with clean-up).
    if (updating_)
        for (auto& action : taken) graveyard_.push_back(std::move(action));
}

void ActionManager::dropTarget(Node* target) {
    if (Bucket* bucket = find(target)) retire(*bucket);
}

void ActionManager::dropAll() {
    for (Bucket* bucket : order_)
        if (!bucket->dead) retire(*bucket);
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::kInvalidTag) return nullptr;
    const Bucket* bucket = find(target);
    if (!bucket) return nullptr;
    for (const Slot& slot : bucket->slots)
        if (slot.action && slot.action->getTag() == tag) return slot.action.get();
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Bucket* bucket = find(target);
    return bucket ? bucket->live : 0;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t count = 0;
    for (const Bucket* bucket : order_)
        if (!bucket->dead) count += bucket->live;
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    if (Bucket* bucket = find(target)) bucket->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Bucket* bucket = find(target)) bucket->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Bucket* bucket = find(target);
    return bucket && bucket->paused;
}

void ActionManager::update(float dt) {
    if (updating_) {
        Log::write("ActionManager", "update() called from inside update(); ignored");
        return;
    }
    if (needsCompaction_) compact();
    updating_ = true;
    ++generation_;
    // Buckets are not reused before compaction, so `bucket` stays valid even if it dies meanwhile.
    for (std::size_t i = 0, count = order_.size(); i < count; ++i) {
        Bucket* bucket = order_[i];
        if (bucket->dead || bucket->paused) continue;
        RefPtr<Node> hold(bucket->target);
        for (std::size_t j = 0; j < bucket->slots.size(); ++j) {
            if (!bucket->slots[j].action || bucket->slots[j].generation == generation_) continue;
            Action* action = bucket->slots[j].action.get();
            action->step(dt);
            if (bucket->dead) break;
            if (bucket->slots[j].action == action && action->isDone()) {
                takeSlot(*bucket, j);
                retireIfEmpty(*bucket);
                action->stop();
                if (bucket->dead) break;
            }
            // The step may have taken the target out of the running scene.
            if (bucket->paused) break;
        }
    }
    updating_ = false;
    // Popped one by one, so a destructor that runs actions cannot disturb the loop.
    while (!graveyard_.empty()) {
        RefPtr<Action> released = std::move(graveyard_.back());
        graveyard_.pop_back();
    }
    if (needsCompaction_) compact();
}

void ActionManager::compact() {
    for (Bucket* bucket : order_) {
        if (bucket->dead) {
            bucket->slots.clear();
            bucket->target = nullptr;
            free_.push_back(bucket);
        } else {
            std::erase_if(bucket->slots, [](const Slot& s) { return !s.action; });
        }
    }
    std::erase_if(order_, [](const Bucket* b) { return b->dead; });
    needsCompaction_ = false;
}

}  // namespace engine
