#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"
#include "engine/studio/StudioData.h"

namespace engine {

class Node;

// A frame event as the timeline delivers it.
struct FrameEvent {
    std::string_view name;
    // The node the event names (a path from the timeline's target), the target when it names
    // none, null when the named node is missing.
    Node* node = nullptr;
    int frame = 0;
};

// The key-frame animation of an editor scene file, run as an action by the root node of a tree
// built from the same file (Node::runAction). It never finishes by itself: it stays on its node
// and plays whatever it is told, until it is stopped or the node goes away.
//
// Time: frames are whole numbers at the file's frame rate (times the speed). A play shows its
// first frame at the first action step after the play call (that step counts no time) and then
// one frame per frame time; a range [from, to] reaches `to` after (to - from) frame times and,
// when looping, shows `from` again one frame time later. Every frame in between is passed in
// order even when one step covers many: the events of each frame fire, and the last-frame
// callback fires each time `to` is reached (on every pass of a loop). Properties are set for the
// frame being notified before its callbacks run, and for the frame reached at the end of a step.
//
// Callbacks may do anything: play something else, pause, stop the timeline, remove the node or
// pop the scene. The step ends after a callback that changed what is playing; a new play starts
// at the next step.
class Timeline : public Action {
public:
    using LastFrameCallback = std::function<void()>;
    using FrameEventCallback = std::function<void(const FrameEvent& event)>;

    // More frames than this in one step are dropped, so an absurd dt cannot stall a frame.
    static constexpr std::int64_t kMaxFramesPerStep = 1 << 16;

    static Timeline* create(std::shared_ptr<const TimelineData> data);
    explicit Timeline(std::shared_ptr<const TimelineData> data);

    // Same key frames, events, animations and speed; not playing, no callbacks.
    Timeline* clone() const override;
    // Finds the animated nodes under the target; what is playing carries on.
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const final { return false; }

    // Plays from `frame` (clamped to the timeline) to the last frame.
    void playFromFrame(int frame, bool loop);
    // False (logged) when from > to; the range is clamped to the timeline.
    bool playRange(int from, int to, bool loop);
    // Plays a named animation; false (logged) when the file has none of that name.
    bool play(std::string_view animation, bool loop);
    // Keeps the current frame; resume() carries on from it. Resuming a play that has reached its
    // end does nothing.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPlaying() const { return active_ && !paused_; }
    bool isLooping() const { return loop_; }

    int getCurrentFrame() const { return frame_; }
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    // The last frame of the whole timeline.
    int getDuration() const { return data_->duration; }
    float getFrameRate() const { return data_->frameRate; }
    // Multiplies the frame rate; 0 holds the timeline still.
    void setSpeed(float speed);
    float getSpeed() const { return speed_; }
    bool hasAnimation(std::string_view name) const { return data_->findAnimation(name) != nullptr; }
    const TimelineData& getData() const { return *data_; }

    void setLastFrameCallback(LastFrameCallback callback) { lastFrameCallback_ = std::move(callback); }
    void setFrameEventCallback(FrameEventCallback callback) { frameEventCallback_ = std::move(callback); }

private:
    struct Binding {
        RefPtr<Node> node;
        const TimelineTrack* track = nullptr;
        std::uint32_t cursor = 0;  // the key last used: playing forward finds the next one at once
        bool applied = false;
        float last[3] = {0, 0, 0};
    };

    void begin(int from, int to, bool loop);
    void applyFrame(int frame);
    void applyTrack(Binding& binding, int frame);
    bool hasNotifications() const;
    // Fires what is due at the current frame; false when a callback changed what is playing.
    bool deliver(std::uint64_t generation);
    bool unchanged(std::uint64_t generation) const {
        return generation_ == generation && getTarget() && isPlaying();
    }
    std::size_t firstEventAt(int frame) const;

    std::shared_ptr<const TimelineData> data_;
    std::vector<Binding> bindings_;
    LastFrameCallback lastFrameCallback_;
    FrameEventCallback frameEventCallback_;
    double pendingFrames_ = 0;      // frame time gathered towards the next frame
    std::uint64_t generation_ = 0;  // grows with every play, so callbacks that start one are noticed
    std::size_t nextEvent_ = 0;
    float speed_ = 1;
    int start_ = 0;
    int end_ = 0;
    int frame_ = 0;
    int appliedFrame_ = -1;
    bool loop_ = false;
    bool active_ = false;
    bool paused_ = false;
    bool firstTick_ = false;
    bool lastFrameDelivered_ = false;
};

}  // namespace engine
