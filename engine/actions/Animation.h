#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/resources/SpriteFrame.h"

namespace engine {

// A frame animation: sprite frames in order, each shown for the same delay, played `loops` times.
// Animate actions share it and never change it.
class Animation : public Ref {
public:
    static Animation* create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit, unsigned loops = 1);
    Animation(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit, unsigned loops)
        : frames_(std::move(frames)), delayPerUnit_(delayPerUnit), loops_(loops) {}

    // A new autoreleased animation with the same frames and settings.
    Animation* clone() const;

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    // Null frames are ignored.
    void addSpriteFrame(SpriteFrame* frame);

    // Seconds each frame shows.
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    // Whether an Animate puts the sprite's frame from before the start back when it ends or stops.
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }

    // All loops; never negative.
    float getDuration() const;

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_;
    unsigned loops_;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
