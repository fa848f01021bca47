#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Ref;

// Timers and per-frame updates on any engine object, nodes and plain objects alike.
//
// Order of work inside update(dt), after dt is multiplied by the time scale:
//   1. the system band: system timers (scheduleSystem) in registration order; the director's
//      action manager is the first of them, so actions step before anything else;
//   2. per-target updates (scheduleUpdate), lower priority first, ties in registration order;
//   3. keyed timers (schedule, scheduleOnce) in registration order.
// Anything scheduled while update() runs waits for the next update(), so a 0-delay one-shot never
// fires inside the call that scheduled it. Anything unscheduled while update() runs is not called
// again, even later in the same update().
//
// The scheduler does not own its targets: it keeps a target alive only while calling it. A target
// must unschedule everything before it dies (nodes do it in their destructor).
class Scheduler {
public:
    // Receives the time since the previous call (since scheduling for the first call).
    using Callback = std::function<void(float elapsed)>;
    static constexpr unsigned kRepeatForever = UINT_MAX;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // A keyed timer, called at most once per update(): first when `delay` has passed, then every
    // `interval` seconds (0 = every frame). It runs 1 + `repeat` times in all. Scheduling a key the
    // target already has replaces that timer. `paused` gives the target's paused state when the
    // target has nothing scheduled yet; otherwise the target keeps its state.
    void schedule(Ref* target, std::string key, Callback callback, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0, bool paused = false);
    // Runs once after `delay` (0 = at the next update()).
    void scheduleOnce(Ref* target, std::string key, Callback callback, float delay, bool paused = false);
    // Every frame, in the system band before all other work (the main-thread queue drain, actions).
    void scheduleSystem(Ref* target, std::string key, Callback callback);
    // A per-frame update; one per target, a second call replaces the first.
    void scheduleUpdate(Ref* target, int priority, Callback callback, bool paused = false);

    void unschedule(Ref* target, std::string_view key);
    void unscheduleUpdate(Ref* target);
    // Timers and update of the target.
    void unscheduleAll(Ref* target);
    // Every timer and update of every target.
    void unscheduleEverything();

    bool isScheduled(const Ref* target, std::string_view key) const;
    bool isUpdateScheduled(const Ref* target) const;

    // A paused target's timers and update are not called and do not count time.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Multiplies every frame time, for all targets (game speed). Default 1.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }
    // The scaled frame time of every update so far: a clock that runs with the game's speed.
    double getTime() const { return time_; }

    void update(float dt);

private:
    struct Timer {
        Ref* target = nullptr;
        std::string key;
        Callback callback;
        float interval = 0;
        float delay = 0;
        float sinceCall = 0;  // time since the previous call
        float phase = 0;      // time towards the next call
        unsigned repeat = 0;
        unsigned runs = 0;
        bool waitingDelay = false;
        bool paused = false;
        bool dead = false;
        bool calling = false;
    };
    struct Update {
        Ref* target = nullptr;
        Callback callback;
        int priority = 0;
        std::uint64_t order = 0;
        bool paused = false;
        bool dead = false;
        bool calling = false;
    };
    struct TargetState {
        bool paused = false;
        bool hasUpdate = false;
        int updatePriority = 0;
        std::uint64_t updateOrder = 0;
        std::vector<Timer*> timers;
    };
    using TimerList = std::vector<std::unique_ptr<Timer>>;

    TargetState& stateFor(Ref* target, bool paused);
    void addTimer(TimerList& list, Ref* target, std::string key, Callback callback, float interval,
                  unsigned repeat, float delay, bool paused);
    void killTimer(Timer& timer);
    void killUpdate(Update& update);
    Update* findUpdate(const TargetState& state);
    void dropStateIfEmpty(const Ref* target);
    void runTimers(TimerList& list, float dt);
    void runTimer(Timer& timer, float dt);
    void compact();

    std::unordered_map<const Ref*, TargetState> targets_;
    TimerList systemTimers_;
    TimerList timers_;
    std::vector<Update> updates_;         // sorted by (priority, order)
    std::vector<Update> pendingUpdates_;  // added during update(), merged after it
    std::uint64_t nextUpdateOrder_ = 1;
    double time_ = 0;
    float timeScale_ = 1;
    bool updating_ = false;
    bool needsCompaction_ = false;
};

}  // namespace engine
