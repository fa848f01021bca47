/*
 * Plays key-framed tracks on the nodes under one target and tells callbacks about events and the
 * end of a range. startWithTarget() resolves tracks to nodes, while the play calls pick a range
 * through begin(); the two may come in either order, since step() does nothing until a target and
 * a running play are both there. A step turns time into whole frames, jumps from one notifying
 * frame to the next, applies the tracks there and then fires the callbacks. A callback may start
 * another play, so step() compares generation_ after it and leaves at once on a change.
 */
#include "engine/studio/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/studio/StudioLoader.h"

namespace engine {

namespace {

// Values of these properties hold until the next key: between image indexes 1 and 4 there is no
// picture 2.5, so applyTrack() must not blend them.
bool isDiscrete(TrackProperty property) {
    return property == TrackProperty::Visible || property == TrackProperty::Z ||
           property == TrackProperty::Image;
}

// Clamps before rounding to nearest: 254.6 gives 255, and an ease that overshoots to 300 also
// gives 255 instead of wrapping to 44.
std::uint8_t toByte(float value) {
    return std::uint8_t(std::lround(std::clamp(value, 0.f, 255.f)));
}

}  // namespace

Timeline* Timeline::create(std::shared_ptr<const TimelineData> data) {
    return createAutoreleased<Timeline>(std::move(data));
}

// Null data becomes an empty timeline, so the other methods dereference data_ without a check.
// speed_ is initialized from data_, which relies on data_ being declared first.
Timeline::Timeline(std::shared_ptr<const TimelineData> data)
    : data_(data ? std::move(data) : std::make_shared<const TimelineData>()), speed_(data_->speed) {
    stepping_ = Stepping::Endless;
}

Timeline* Timeline::clone() const {
    // The key data is immutable and can be shared; speed is copied because setSpeed() may have
    // moved it away from the data's own value.
    Timeline* copy = create(data_);
    copy->speed_ = speed_;
    return copy;
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bindings_.clear();
    bindings_.reserve(data_->tracks.size());
    for (const TimelineTrack& track : data_->tracks) {
        Node* node = StudioLoader::findNode(target, track.node);
        if (!node) {
            Log::format("Studio", "timeline: no node \"%s\" under the target; its track is skipped",
                        track.node.c_str());
            continue;
        }
        Binding binding;
        binding.node = node;
        // Points into data_, which this object keeps alive and which is const, so the address
        // stays valid.
        binding.track = &track;
        bindings_.push_back(std::move(binding));
    }
    // New bindings have received nothing yet, so the current frame must count as unapplied even in
    // the middle of a play.
    appliedFrame_ = -1;
}

void Timeline::stop() {
    bindings_.clear();
    Action::stop();
}

void Timeline::setSpeed(float speed) {
    // NaN, infinities and negative values all become 0, so time never runs backwards.
    speed_ = std::isfinite(speed) && speed > 0 ? speed : 0.f;
}

void Timeline::playFromFrame(int frame, bool loop) {
    int last = data_->duration;
    begin(std::clamp(frame, 0, last), last, loop);
}

bool Timeline::playRange(int from, int to, bool loop) {
    // Tested before clamping: on a 60-frame timeline 80..70 is refused, while 70..80 becomes
    // 60..60 and plays that single frame.
    if (from > to) {
        Log::format("Studio", "timeline: range %d..%d ends before it starts; not played", from, to);
        return false;
    }
    int last = data_->duration;
    begin(std::clamp(from, 0, last), std::clamp(to, 0, last), loop);
    return true;
}

bool Timeline::play(std::string_view animation, bool loop) {
    const TimelineAnimation* found = data_->findAnimation(animation);
    if (!found) {
        // A string_view need not end in a zero byte, hence the explicit length.
        Log::format("Studio", "timeline: no animation \"%.*s\"", int(animation.size()), animation.data());
        return false;
    }
    begin(found->from, found->to, loop);
    return true;
}

void Timeline::begin(int from, int to, bool loop) {
    // A step() still on the call stack holds the old number and stops when it sees the difference.
    ++generation_;
    start_ = from;
    end_ = to;
    frame_ = from;
    loop_ = loop;
    active_ = true;
    paused_ = false;
    firstTick_ = true;
    lastFrameDelivered_ = false;
    pendingFrames_ = 0;
    nextEvent_ = firstEventAt(from);
    // The first frame of a play sets every track, whatever was set before.
    appliedFrame_ = -1;
    for (Binding& binding : bindings_) binding.applied = false;
}

// Index of the first event at or after the frame, or the event count when there is none. The
// binary search needs the events sorted by frame.
std::size_t Timeline::firstEventAt(int frame) const {
    const auto& events = data_->events;
    return std::size_t(std::lower_bound(events.begin(), events.end(), frame,
                                        [](const TimelineEventData& e, int f) { return e.frame < f; }) -
                       events.begin());
}

void Timeline::step(float dt) {
    if (!isPlaying() || !getTarget()) return;
    // A callback may release the last outside reference; this one keeps the object alive until the
    // step returns.
    RefPtr<Timeline> hold(this);
    const std::uint64_t generation = generation_;
    if (firstTick_) {
        firstTick_ = false;
        applyFrame(frame_);
    } else if (dt > 0) {
        pendingFrames_ += double(dt) * data_->frameRate * speed_;
    }
    // Whatever a pause left undelivered at this frame comes first.
    if (!deliver(generation)) return;

    // The tolerance keeps a fixed step of one frame time from landing just short of a frame.
    double whole = std::floor(pendingFrames_ + 1e-4);
    std::int64_t frames = kMaxFramesPerStep;
    if (whole < double(kMaxFramesPerStep)) {
        frames = std::int64_t(whole);
        // The fraction waits for the next step: 2.4 pending frames move 2 and leave 0.4. The
        // subtraction comes before the walk, so frames still to go when a callback ends the step
        // are dropped.
        pendingFrames_ -= whole;
    } else {
        pendingFrames_ = 0;
    }
    const auto& events = data_->events;
    while (frames > 0) {
        if (frame_ == end_) {
            if (!loop_) break;
            // Going back to the start costs one frame. In a loop over 0..10, 5 frames from frame 8
            // go to 10, then 0, then 2.
            frame_ = start_;
            nextEvent_ = firstEventAt(start_);
            lastFrameDelivered_ = false;
            --frames;
        } else {
            // The next frame with something to tell, or as far as the time goes.
            int stop = end_;
            // Events at the current frame are already consumed, so the next one lies ahead and the
            // advance is at least 1, which lets the loop end. With 7 frames due at frame 0 and an
            // event at 4, it moves 4, fires, then moves 3.
            if (nextEvent_ < events.size()) stop = std::min(stop, events[nextEvent_].frame);
            std::int64_t advance = std::min<std::int64_t>(frames, stop - frame_);
            frame_ += int(advance);
            frames -= advance;
        }
        if (hasNotifications()) {
            applyFrame(frame_);
            if (!deliver(generation)) return;
        }
    }
    applyFrame(frame_);
}

bool Timeline::hasNotifications() const {
    const auto& events = data_->events;
    return (nextEvent_ < events.size() && events[nextEvent_].frame == frame_) ||
           (frame_ == end_ && !lastFrameDelivered_);
}

bool Timeline::deliver(std::uint64_t generation) {
    const auto& events = data_->events;
    while (nextEvent_ < events.size() && events[nextEvent_].frame == frame_) {
        // Moves on before the callback runs, so a pause inside it does not make the same event
        // fire again on resume. Without a callback the event is still consumed.
        const TimelineEventData& event = events[nextEvent_++];
        if (!frameEventCallback_) continue;
        RefPtr<Node> node =
            event.node.empty() ? getTarget() : StudioLoader::findNode(getTarget(), event.node);
        // A copy: the callback may replace itself.
        FrameEventCallback callback = frameEventCallback_;
        callback(FrameEvent{event.name, node.get(), event.frame});
        if (!unchanged(generation)) return false;
    }
    if (frame_ == end_ && !lastFrameDelivered_) {
        lastFrameDelivered_ = true;
        // Cleared before the callback so that a play started in there stays active. When none is
        // started, unchanged() turns false and ends the step.
        if (!loop_) active_ = false;
        if (lastFrameCallback_) {
            LastFrameCallback callback = lastFrameCallback_;
            callback();
        }
        return unchanged(generation);
    }
    return true;
}

void Timeline::applyFrame(int frame) {
    if (frame == appliedFrame_) return;
    appliedFrame_ = frame;
    for (Binding& binding : bindings_) applyTrack(binding, frame);
}

void Timeline::applyTrack(Binding& binding, int frame) {
    const TimelineTrack& track = *binding.track;
    const auto& keys = track.keys;
    // The last key at or before the frame (the first key before it).
    std::uint32_t index = binding.cursor;
    // After a jump back, as in a loop, the search restarts at the first key; otherwise it goes on
    // from the cursor. The track needs at least one key, sorted by frame.
    if (index >= keys.size() || keys[index].frame > frame) index = 0;
    while (index + 1 < keys.size() && keys[index + 1].frame <= frame) ++index;
    binding.cursor = index;

    const TimelineKey& key = keys[index];
    float value[3] = {key.value[0], key.value[1], key.value[2]};
    // A frame before the first key takes that key's value unblended. Otherwise next lies after the
    // frame, so the divisor is above 0: keys at 10 and 20 give 0.5 to the ease at frame 15.
    if (!isDiscrete(track.property) && index + 1 < keys.size() && key.frame <= frame) {
        const TimelineKey& next = keys[index + 1];
        float t = key.ease.apply(float(frame - key.frame) / float(next.frame - key.frame));
        for (int i = 0; i < 3; ++i) value[i] += (next.value[i] - key.value[i]) * t;
    }
    // An unchanged value is not written again, so what other code set on the node meanwhile stays
    // until the track's value changes.
    if (binding.applied && std::equal(value, value + 3, binding.last)) return;
    binding.applied = true;
    std::copy(value, value + 3, binding.last);

    Node* node = binding.node.get();
    switch (track.property) {
        case TrackProperty::Position:
            node->setPosition(value[0], value[1]);
            break;
        case TrackProperty::Scale:
            node->setScale(value[0], value[1]);
            break;
        case TrackProperty::Rotation:
            node->setRotation(value[0]);
            break;
        case TrackProperty::Skew:
            node->setSkewX(value[0]);
            node->setSkewY(value[1]);
            break;
        case TrackProperty::Anchor:
            node->setAnchorPoint({value[0], value[1]});
            break;
        case TrackProperty::Visible:
            node->setVisible(value[0] != 0);
            break;
        case TrackProperty::Opacity:
            node->setOpacity(toByte(value[0]));
            break;
        case TrackProperty::Color:
            node->setColor({toByte(value[0]), toByte(value[1]), toByte(value[2])});
            break;
        case TrackProperty::Z:
            node->setLocalZOrder(int(value[0]));
            break;
        case TrackProperty::Image:
            // The key value is an index into the track's own image list.
            StudioLoader::instance().setNodeImage(node, track.images[std::size_t(value[0])]);
            break;
    }
}

}  // namespace engine
