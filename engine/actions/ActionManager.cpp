#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
constexpr std::size_t kLookAhead = 6;
}  // namespace

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    std::vector<Entry> entries;
    entries.swap(entries_);
    for (Entry& entry : entries)
        if (entry.action) vacate(entry)->release();
}

ActionManager::Target* ActionManager::find(const Node* target) const {
    // Every node asks as it goes: mostly none runs actions, and a lookup divides.
    if (targets_.empty()) return nullptr;
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : it->second.get();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!DG_ASSERT(target, "ActionManager", "ignored an action without target")) return;
    // A null action may come from content that did not parse: tolerated.
    if (!action) {
        Log::write("ActionManager", "ignored a null action");
        return;
    }
    if (action->getTarget()) {
        Log::write("ActionManager", "ignored an action that is already running");
        return;
    }
    Target* record = find(target);
    if (!record) {
        auto made = std::make_unique<Target>();
        made->node = target;
        made->paused = paused;
        made->order = nextOrder_++;
        record = made.get();
        targets_.emplace(target, std::move(made));
        target->markRegistered(Ref::kActionManager);
    }
    record->actions.push_back(action);
    action->retain();
    action->runner_ = this;
    action->entry_ = entries_.size();
    std::uint8_t state = stateOf(*action) | (record->paused ? kPaused : 0);
    entries_.push_back({action, target, record->order, state, 0, 0});
    ++live_;
    action->startWithTarget(target);
}

std::uint8_t ActionManager::stateOf(const Action& action) {
    switch (action.stepping_) {
        case Action::Stepping::Interval:
            return kTimedFirst;
        case Action::Stepping::Endless:
            return kEndless;
        default:
            return kCustom;
    }
}

Action* ActionManager::vacate(Entry& entry) {
    Action* action = std::exchange(entry.action, nullptr);
    if (action->stepping_ == Action::Stepping::Interval) {
        auto* timed = static_cast<ActionInterval*>(action);
        timed->firstTick_ = (entry.state & ~kPaused) == kTimedFirst;
        timed->elapsed_ = timed->firstTick_ ? 0 : entry.elapsed;
    }
    action->runner_ = nullptr;
    entry.state = kRemoved;
    return action;
}

RefPtr<Action> ActionManager::take(Target& target, std::size_t index) {
    Action* action = target.actions[index];
    target.actions.erase(target.actions.begin() + std::ptrdiff_t(index));
    RefPtr<Action> taken = RefPtr<Action>::adopt(vacate(entries_[action->entry_]));
    holes_ = true;
    --live_;
    // It may be the action being stepped: keep it alive until update() is done.
    if (updating_) graveyard_.push_back(taken);
    return taken;
}

std::vector<RefPtr<Action>> ActionManager::takeAll(Target& target) {
    std::vector<RefPtr<Action>> taken;
    taken.reserve(target.actions.size());
    for (Action* action : target.actions)
        taken.push_back(RefPtr<Action>::adopt(vacate(entries_[action->entry_])));
    live_ -= target.actions.size();
    target.actions.clear();
    holes_ = true;
    return taken;
}

void ActionManager::retire(Target& target) {
    targets_.erase(target.node);
}

void ActionManager::retireIfEmpty(Target& target) {
    if (target.actions.empty()) retire(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Target* target = find(action->getOriginalTarget());
    if (!target) return;
    auto it = std::find(target->actions.begin(), target->actions.end(), action);
    if (it == target->actions.end()) return;
    RefPtr<Action> taken = take(*target, std::size_t(it - target->actions.begin()));
    retireIfEmpty(*target);
    taken->stop();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) return;
    Target* record = find(target);
    if (!record) return;
    for (std::size_t i = 0; i < record->actions.size(); ++i) {
        if (record->actions[i]->getTag() != tag) continue;
        RefPtr<Action> taken = take(*record, i);
        retireIfEmpty(*record);
        taken->stop();
        return;
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::kInvalidTag) return;
    Target* record = find(target);
    if (!record) return;
    // Stop hooks run after the removal, so they may run or stop actions freely.
    std::vector<RefPtr<Action>> taken;
    for (std::size_t i = record->actions.size(); i-- > 0;)
        if (record->actions[i]->getTag() == tag) taken.push_back(take(*record, i));
    retireIfEmpty(*record);
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) (*it)->stop();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Target* record = find(target);
    if (!record) return;
    std::vector<RefPtr<Action>> taken = takeAll(*record);
    retire(*record);
    for (auto& action : taken) action->stop();
    // One of them may be the action being stepped (a sequence ending in a removal with clean-up).
    if (updating_)
        for (auto& action : taken) graveyard_.push_back(std::move(action));
}

void ActionManager::dropTarget(Node* target) {
    Target* record = find(target);
    if (!record) return;
    std::vector<RefPtr<Action>> taken = takeAll(*record);
    retire(*record);
    if (updating_)
        for (auto& action : taken) graveyard_.push_back(std::move(action));
}

void ActionManager::dropAll() {
    std::vector<RefPtr<Action>> taken;
    taken.reserve(live_);
    for (Entry& entry : entries_)
        if (entry.action) taken.push_back(RefPtr<Action>::adopt(vacate(entry)));
    live_ = 0;
    holes_ = true;
    targets_.clear();
    if (updating_)
        for (auto& action : taken) graveyard_.push_back(std::move(action));
    else
        normalize();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::kInvalidTag) return nullptr;
    const Target* record = find(target);
    if (!record) return nullptr;
    for (Action* action : record->actions)
        if (action->getTag() == tag) return action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Target* record = find(target);
    return record ? record->actions.size() : 0;
}

void ActionManager::setPaused(Target& target, bool paused) {
    target.paused = paused;
    for (Action* action : target.actions) {
        Entry& entry = entries_[action->entry_];
        entry.state = paused ? entry.state | kPaused : entry.state & ~kPaused;
    }
}

void ActionManager::pauseTarget(Node* target) {
    if (Target* record = find(target)) setPaused(*record, true);
}

void ActionManager::resumeTarget(Node* target) {
    if (Target* record = find(target)) setPaused(*record, false);
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Target* record = find(target);
    return record && record->paused;
}

void ActionManager::update(float dt) {
    if (!DG_ASSERT(!updating_, "ActionManager", "update() called from inside update(); ignored")) return;
    normalize();
    updating_ = true;
    // Entries appended during the loop lie past `count`: they wait for the next update().
    for (std::size_t i = 0, count = entries_.size(); i < count; ++i) {
        // Nodes lie far apart (a few lines each, in creation order): ask for the line a step
        // writes a few entries ahead, so that it is there when the step comes.
        if (i + kLookAhead < count) __builtin_prefetch(entries_[i + kLookAhead].node, 1);
        Entry* entry = &entries_[i];
        // One test for the common case: a timed action past its first step, no target dying.
        if ((entry->state | doomed_) != kTimed) [[unlikely]] {
            if (entry->state >= kSkipped) continue;
            if (doomed_ && entry->node != stepping_) {
                endTurn();
                // The previous target's destructor may have stopped this action, paused this
                // target or run actions (moving the array).
                entry = &entries_[i];
                if (entry->state >= kSkipped) continue;
            }
            if (entry->state != kTimed) {
                Action* action = entry->action;
                Node* node = stepping_ = entry->node;
                if (entry->state == kEndless)
                    action->step(dt);
                else if (stepOther(i, dt))
                    finish(i, action, node);
                continue;
            }
        }
        // The inline path: the entry is written before the update, which may move the array.
        auto* timed = static_cast<ActionInterval*>(entry->action);
        Node* node = stepping_ = entry->node;
        const float elapsed = entry->elapsed + dt, duration = entry->duration;
        entry->elapsed = elapsed;
        const float progress = elapsed / duration;
        if (elapsed >= duration) [[unlikely]] {
            timed->update(std::min(std::max(progress, 0.f), 1.f));
            finish(i, timed, node);
            continue;
        }
        // Short of the duration (which is positive here), the progress is at most 1.
        timed->update(std::max(progress, 0.f));
    }
    endTurn();
    updating_ = false;
    // Popped one by one, so a destructor that runs actions cannot disturb the loop.
    while (!graveyard_.empty()) {
        RefPtr<Action> released = std::move(graveyard_.back());
        graveyard_.pop_back();
    }
}

void ActionManager::endTurn() {
    Node* node = std::exchange(stepping_, nullptr);
    if (!std::exchange(doomed_, false) || node->referenceCount() > 0) return;
    // Deleted the way its last release would have.
    delete node;
}

bool ActionManager::stepOther(std::size_t i, float dt) {
    Entry& entry = entries_[i];
    Action* action = entry.action;
    if (entry.state != kTimedFirst) {
        action->step(dt);
        return action->isDone();
    }
    // Counts no time; from now on the inline path steps it, unless its duration is 0.
    const float duration = static_cast<FiniteTimeAction*>(action)->getDuration();
    entry.state = kTimed;
    entry.elapsed = 0;
    entry.duration = duration;
    action->update(duration > 0 ? 0.f : 1.f);
    return duration <= 0;
}

void ActionManager::finish(std::size_t i, Action* action, Node* target) {
    // The step may have removed it (and appended entries, moving the array).
    if (entries_[i].action != action) return;
    Target& record = *find(target);
    take(record, std::size_t(std::find(record.actions.begin(), record.actions.end(), action) -
                             record.actions.begin()));
    retireIfEmpty(record);
    action->stop();
}

void ActionManager::normalize() {
    if (!holes_ && ordered_ == entries_.size()) return;
    std::size_t from = entries_.size();
    if (holes_) {
        auto firstHole =
            std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.action; });
        from = std::size_t(firstHole - entries_.begin());
        std::size_t kept = from, keptOrdered = std::min(from, ordered_);
        for (std::size_t i = from; i < entries_.size(); ++i) {
            if (!entries_[i].action) continue;
            if (i < ordered_) ++keptOrdered;
            entries_[kept++] = entries_[i];
        }
        entries_.resize(kept);
        ordered_ = keptOrdered;
        holes_ = false;
    }
    // Actions run on a target that already had some were appended at the end: move each into its
    // target's group, keeping run order inside the group.
    auto byOrder = [](const Entry& a, const Entry& b) { return a.order < b.order; };
    auto tail = entries_.begin() + std::ptrdiff_t(ordered_);
    if (!std::is_sorted(tail, entries_.end(), byOrder)) {
        std::stable_sort(tail, entries_.end(), byOrder);
        from = std::min(from, ordered_);
    }
    if (ordered_ > 0 && tail != entries_.end() && byOrder(*tail, *(tail - 1))) {
        auto at = std::upper_bound(entries_.begin(), tail, *tail, byOrder);
        from = std::min(from, std::size_t(at - entries_.begin()));
        std::inplace_merge(at, tail, entries_.end(), byOrder);
    }
    ordered_ = entries_.size();
    for (std::size_t i = from; i < entries_.size(); ++i) entries_[i].action->entry_ = i;
}

}  // namespace engine
