/*
 * Drops null frames on the way in, copies animations, and works out the total play time from frame
 * count, delay and loops.
 */
#include "engine/actions/Animation.h"

#include <algorithm>

#include "engine/core/RefPtr.h"

namespace engine {

Animation* Animation::create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit, unsigned loops) {
    std::erase(frames, nullptr);
    return createAutoreleased<Animation>(std::move(frames), delayPerUnit, loops);
}

Animation* Animation::clone() const {
    auto* copy = createAutoreleased<Animation>(frames_, delayPerUnit_, loops_);
    // The constructor does not take this flag, so without this line a copy would fall back to
    // false.
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

float Animation::getDuration() const {
    // Eight frames at 0.1 s played twice last 1.6 s; a negative delay counts as 0.
    return std::max(delayPerUnit_, 0.f) * float(frames_.size()) * float(loops_);
}

}  // namespace engine
