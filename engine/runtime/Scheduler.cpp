/*
 * Keeps timers and updates in flat lists that update() walks in order, while targets_ maps each
 * target to its timers and to the sort key of its update. Cancelling only marks an entry dead;
 * compact() removes it outside the walk, so callbacks can schedule and unschedule freely. New
 * timers land behind the range being walked, and new updates wait in pendingUpdates_ until the
 * walk ends. The pause flag belongs to the target and is copied to its entries.
 */
#include "engine/runtime/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace engine {

namespace {

// Registration numbers break ties between equal priorities. The parameter is auto because Update
// is private to Scheduler and cannot be named here.
bool updateBefore(const auto& a, int priority, std::uint64_t order) {
    return a.priority < priority || (a.priority == priority && a.order < order);
}

// Keeps a target alive for the duration of a call into it.
class TargetHold {
public:
    // A callback may drop the last other reference to its target; the count taken here puts the
    // destructor off until the call is over.
    explicit TargetHold(Ref* target) : target_(target) {
        if (target_) target_->retain();
    }
    ~TargetHold() {
        if (target_) target_->release();
    }
    TargetHold(const TargetHold&) = delete;
    TargetHold& operator=(const TargetHold&) = delete;

private:
    Ref* target_;
};

}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetState& Scheduler::stateFor(Ref* target, bool paused) {
    auto [it, inserted] = targets_.try_emplace(target);
    if (inserted) {
        it->second.paused = paused;
        target->markRegistered(Ref::kScheduler);
    }
    return it->second;
}

void Scheduler::addTimer(TimerList& list, Ref* target, std::string key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!target || !callback) {
        Log::write("Scheduler", "ignored a timer without target or callback");
        return;
    }
    // Dropping the old timer first keeps a key unique per target, across system and ordinary
    // timers alike; unschedule() relies on that, as it stops at the first match.
    unschedule(target, key);
    TargetState& state = stateFor(target, paused);
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = std::move(key);
    timer->callback = std::move(callback);
    timer->interval = std::max(0.f, interval);
    timer->delay = std::max(0.f, delay);
    timer->repeat = repeat;
    timer->waitingDelay = delay > 0;
    timer->paused = state.paused;
    state.timers.push_back(timer.get());
    list.push_back(std::move(timer));
}

void Scheduler::schedule(Ref* target, std::string key, Callback callback, float interval, unsigned repeat,
                         float delay, bool paused) {
    addTimer(timers_, target, std::move(key), std::move(callback), interval, repeat, delay, paused);
}

void Scheduler::scheduleOnce(Ref* target, std::string key, Callback callback, float delay, bool paused) {
    addTimer(timers_, target, std::move(key), std::move(callback), 0, 0, delay, paused);
}

void Scheduler::scheduleSystem(Ref* target, std::string key, Callback callback) {
    addTimer(systemTimers_, target, std::move(key), std::move(callback), 0, kRepeatForever, 0, false);
}

void Scheduler::scheduleUpdate(Ref* target, int priority, Callback callback, bool paused) {
    if (!target || !callback) {
        Log::write("Scheduler", "ignored an update without target or callback");
        return;
    }
    unscheduleUpdate(target);
    TargetState& state = stateFor(target, paused);
    Update entry;
    entry.target = target;
    entry.callback = std::move(callback);
    entry.priority = priority;
    entry.order = nextUpdateOrder_++;
    entry.paused = state.paused;
    state.hasUpdate = true;
    state.updatePriority = priority;
    state.updateOrder = entry.order;
    // An insert into updates_ now would move the elements update() is walking, one of which may be
    // in the middle of its call.
    if (updating_) {
        pendingUpdates_.push_back(std::move(entry));
        return;
    }
    auto at = std::partition_point(updates_.begin(), updates_.end(),
                                   [&](const Update& u) { return updateBefore(u, priority, entry.order); });
    updates_.insert(at, std::move(entry));
}

// Binary search on the (priority, order) kept in the state; dead entries stay in place until
// compact(), so the sorting holds. An update added during update() may still be in
// pendingUpdates_, which is unsorted. The pointer is good only until either vector changes.
Scheduler::Update* Scheduler::findUpdate(const TargetState& state) {
    if (!state.hasUpdate) return nullptr;
    auto it = std::partition_point(updates_.begin(), updates_.end(), [&](const Update& u) {
        return updateBefore(u, state.updatePriority, state.updateOrder);
    });
    if (it != updates_.end() && it->order == state.updateOrder) return &*it;
    for (Update& u : pendingUpdates_)
        if (u.order == state.updateOrder) return &u;
    return nullptr;
}

// Leaves the TargetState alone: the callers take the pointer out of it, or erase the state, before
// compact() frees the timer.
void Scheduler::killTimer(Timer& timer) {
    timer.dead = true;
    // A callback that unschedules itself is still running: it is destroyed after it returns.
    if (!timer.calling) timer.callback = nullptr;
    needsCompaction_ = true;
}

void Scheduler::killUpdate(Update& update) {
    update.dead = true;
    if (!update.calling) update.callback = nullptr;
    needsCompaction_ = true;
}

// An erased state takes the pause flag with it; the next schedule call then sets it from its
// `paused` argument.
void Scheduler::dropStateIfEmpty(const Ref* target) {
    auto it = targets_.find(target);
    if (it != targets_.end() && it->second.timers.empty() && !it->second.hasUpdate) targets_.erase(it);
}

void Scheduler::unschedule(Ref* target, std::string_view key) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    auto& timers = it->second.timers;
    auto found = std::find_if(timers.begin(), timers.end(), [&](Timer* t) { return t->key == key; });
    if (found == timers.end()) return;
    killTimer(**found);
    timers.erase(found);
    dropStateIfEmpty(target);
}

void Scheduler::unscheduleUpdate(Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || !it->second.hasUpdate) return;
    if (Update* u = findUpdate(it->second)) killUpdate(*u);
    it->second.hasUpdate = false;
    dropStateIfEmpty(target);
}

void Scheduler::unscheduleAll(Ref* target) {
    // Every node asks as it goes: mostly none is scheduled, and a lookup divides.
    if (targets_.empty()) return;
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (Timer* t : it->second.timers) killTimer(*t);
    if (Update* u = findUpdate(it->second)) killUpdate(*u);
    targets_.erase(it);
}

void Scheduler::unscheduleEverything() {
    for (auto* list : {&systemTimers_, &timers_})
        for (auto& t : *list) killTimer(*t);
    for (Update& u : updates_) killUpdate(u);
    for (Update& u : pendingUpdates_) killUpdate(u);
    targets_.clear();
    // During update() the lists must keep their length for the running loops, and update()
    // compacts at its end instead.
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const Ref* target, std::string_view key) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return false;
    const auto& timers = it->second.timers;
    return std::any_of(timers.begin(), timers.end(), [&](const Timer* t) { return t->key == key; });
}

bool Scheduler::isUpdateScheduled(const Ref* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.hasUpdate;
}

// The flag lives in targets_, so pausing a target that has nothing scheduled leaves no trace.
void Scheduler::pauseTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || it->second.paused) return;
    it->second.paused = true;
    for (Timer* t : it->second.timers) t->paused = true;
    if (Update* u = findUpdate(it->second)) u->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || !it->second.paused) return;
    it->second.paused = false;
    for (Timer* t : it->second.timers) t->paused = false;
    if (Update* u = findUpdate(it->second)) u->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void Scheduler::runTimer(Timer& timer, float dt) {
    // Leaving before any time is added lets a paused timer resume with the wait it had left.
    if (timer.dead || timer.paused) return;
    timer.sinceCall += dt;
    timer.phase += dt;
    float threshold = timer.waitingDelay ? timer.delay : timer.interval;
    if (timer.phase < threshold) return;
    // At most one call per frame; the phase keeps its remainder so a steady interval does not drift.
    float over = timer.phase - threshold;
    // With interval 1 and a phase of 2.5, `over` is 1.5 and 0.5 is kept: the timer is called once,
    // not twice, and the skipped interval is not made up later. An interval of 0 would make fmod
    // return NaN, hence the branch.
    timer.phase = timer.interval > 0 ? std::fmod(over, timer.interval) : 0;
    timer.waitingDelay = false;
    float elapsed = timer.sinceCall;
    timer.sinceCall = 0;
    ++timer.runs;
    TargetHold hold(timer.target);
    // With repeat 2, runs reaches 3 on the third call, which is therefore the last.
    if (timer.repeat != kRepeatForever && timer.runs > timer.repeat) {
        // Retired before the call, so the callback may schedule the same key again.
        timer.calling = true;
        unschedule(timer.target, timer.key);
    }
    timer.calling = true;
    timer.callback(elapsed);
    timer.calling = false;
    if (timer.dead) timer.callback = nullptr;
}

void Scheduler::runTimers(TimerList& list, float dt) {
    // Timers added by callbacks land past `count` and wait for the next frame.
    for (std::size_t i = 0, count = list.size(); i < count; ++i) runTimer(*list[i], dt);
}

void Scheduler::update(float dt) {
    // The loops below need a single walk at a time: a nested call could compact lists that the
    // outer one is still indexing.
    if (!DG_ASSERT(!updating_, "Scheduler", "update() called from inside update(); ignored")) return;
    if (needsCompaction_) compact();
    dt *= timeScale_;
    time_ += dt;
    updating_ = true;
    runTimers(systemTimers_, dt);
    for (std::size_t i = 0, count = updates_.size(); i < count; ++i) {
        Update& u = updates_[i];
        // Checked on reaching each entry, so a pause or cancel made earlier in this same update()
        // already counts.
        if (u.dead || u.paused) continue;
        TargetHold hold(u.target);
        u.calling = true;
        u.callback(dt);
        u.calling = false;
        if (u.dead) u.callback = nullptr;
    }
    runTimers(timers_, dt);
    updating_ = false;
    // Updates cancelled before they ever ran are dropped here; the others go to their sorted
    // place, so a pending (0, 3) lands between (0, 1) and (5, 2).
    for (Update& pending : pendingUpdates_) {
        if (pending.dead) continue;
        auto at = std::partition_point(updates_.begin(), updates_.end(), [&](const Update& u) {
            return updateBefore(u, pending.priority, pending.order);
        });
        updates_.insert(at, std::move(pending));
    }
    pendingUpdates_.clear();
    if (needsCompaction_) compact();
}

// Call it only outside the loops of update(), which hold counts and references into these lists.
// pendingUpdates_ needs no pass, being empty whenever this runs.
void Scheduler::compact() {
    auto deadTimer = [](const std::unique_ptr<Timer>& t) { return t->dead; };
    std::erase_if(systemTimers_, deadTimer);
    std::erase_if(timers_, deadTimer);
    std::erase_if(updates_, [](const Update& u) { return u.dead; });
    needsCompaction_ = false;
}

}  // namespace engine
