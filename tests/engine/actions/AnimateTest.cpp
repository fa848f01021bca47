/*
 * Checks how an Animate action turns elapsed time into the frame a sprite shows, and how
 * AnimationCache keeps animations by name. The fixture builds four frames and gives the sprite the
 * last one, which walk() leaves out, so index 3 means the original frame is showing. Tests start
 * an action, advance time with frame() or playMidSlots(), and read the result back through
 * shown(). The first step of an action counts as time zero, so playMidSlots() spends one step
 * before its timing begins.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ActionsFixture.h"
#include "engine/actions/Animate.h"
#include "engine/actions/AnimationCache.h"
#include "engine/actions/CurveEase.h"
#include "engine/core/ReleasePool.h"
#include "engine/resources/Texture.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

class AnimateTest : public ActionsFixture {
protected:
    void SetUp() override {
        ActionsFixture::SetUp();
        auto texture = makeRef<Texture>(64, 16);
        for (int i = 0; i < 4; ++i)
            frames.push_back(makeRef<SpriteFrame>(texture, Rect(float(16 * i), 0, 16, 16)));
        sprite = Sprite::createWithSpriteFrame(frames[3].get());
        // The sprite has no parent here, so it is entered by hand.
        sprite->onEnter();
    }
    void TearDown() override {
        // The cache is a singleton that outlives the test, so entries left in it would leak into
        // the next one.
        AnimationCache::instance().clear();
        sprite.reset();
        ActionsFixture::TearDown();
    }
    // Frames 0..2, a quarter second each.
    Animation* walk(unsigned loops) {
        return Animation::create({frames[0], frames[1], frames[2]}, 0.25f, loops);
    }
    // Steps to the middle of each frame slot and records which frame shows there.
    std::vector<int> playMidSlots(int slots) {
        std::vector<int> seen;
        frame();
        for (int i = 0; i < slots; ++i) {
            // Sampling 0.125 s into a 0.25 s slot stays clear of the slot boundaries, where
            // rounding could pick either neighbour.
            frame(0.125f);
            seen.push_back(shown());
            frame(0.125f);
        }
        return seen;
    }
    int shown() const {
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (sprite->getSpriteFrame() == frames[i].get()) return int(i);
        // A frame that is not in the list gives -1, which the lower bound in the easing test also
        // rejects.
        return -1;
    }

    std::vector<RefPtr<SpriteFrame>> frames;
    RefPtr<Sprite> sprite;
};

}  // namespace

TEST_F(AnimateTest, ShowsEachFrameForItsDelayThroughEveryLoop) {
    Animate* animate = Animate::create(walk(2));
    // Three frames of 0.25 s over two loops make 1.5 s.
    EXPECT_FLOAT_EQ(animate->getDuration(), 1.5f);
    sprite->runAction(animate);
    EXPECT_EQ(shown(), 3) << "nothing changes inside runAction";
    EXPECT_EQ(playMidSlots(6), (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(shown(), 2) << "without restore the last frame stays";
}

TEST_F(AnimateTest, RestoresTheOriginalFrameOnlyWhenTheAnimationAsks) {
    // The reference keeps the animation alive for the second action, since stepping empties the
    // release pool.
    RefPtr<Animation> restoring = walk(1);
    restoring->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(restoring.get()));
    playMidSlots(3);
    EXPECT_EQ(shown(), 3);

    sprite->runAction(Animate::create(restoring.get()))->setTag(4);
    frame();
    frame(0.125f);
    EXPECT_EQ(shown(), 0);
    // Stopped at 0.125 s of 0.75 s, the action must restore the frame on this path too, not just
    // on completion.
    sprite->stopActionByTag(4);
    EXPECT_EQ(shown(), 3);
}

TEST_F(AnimateTest, OvershootingEasingsStayInsideTheAnimation) {
    sprite->runAction(EaseBackInOut::create(Animate::create(walk(1))));
    // The first step is time zero, so 20 steps reach 0.95 s, well past the 0.75 s animation.
    for (int i = 0; i < 20; ++i) {
        frame(0.05f);
        EXPECT_GE(shown(), 0);
        EXPECT_LE(shown(), 2);
    }
    EXPECT_EQ(shown(), 2);
}

TEST_F(AnimateTest, EmptyAnimationsAndPlainNodesOnlyWait) {
    EXPECT_EQ(runToEnd(*sprite, Animate::create(Animation::create({}, 0.25f))), 1);
    EXPECT_EQ(shown(), 3);
    // A node that is not a sprite still takes the full 0.75 s: steps at 0, 0.25, 0.5 and 0.75.
    EXPECT_EQ(runToEnd(*node, Animate::create(walk(1))), 4);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, ClonesShareTheAnimation) {
    RefPtr<Animate> original = Animate::create(walk(1));
    original->setTag(2);
    RefPtr<Animate> copy = original->clone();
    EXPECT_EQ(copy->getAnimation(), original->getAnimation());
    EXPECT_EQ(copy->getDuration(), original->getDuration());
    EXPECT_EQ(copy->getTag(), Action::kInvalidTag);
}

TEST_F(AnimateTest, CacheKeepsAnimationsByNameUntilRemoved) {
    AnimationCache& cache = AnimationCache::instance();
    Animation* first = walk(1);
    cache.addAnimation(first, "walk");
    cache.addAnimation(nullptr, "none");
    // Draining drops the pool's reference, so from here on only the cache keeps the animation
    // alive.
    ReleasePool::current().drain();
    ASSERT_EQ(cache.getAnimation("walk"), first) << "the cache holds its own reference";
    EXPECT_EQ(cache.getAnimation("none"), nullptr);
    // This view has no terminator after "walk", so the lookup must respect its length.
    EXPECT_EQ(cache.getAnimation(std::string_view("walking").substr(0, 4)), first);

    Animation* second = walk(3);
    // Adding under a used name replaces the entry, after which first may dangle and is not read
    // again.
    cache.addAnimation(second, "walk");
    EXPECT_EQ(cache.getAnimation("walk"), second);
    EXPECT_EQ(cache.size(), 1u);
    cache.removeAnimation("walk");
    EXPECT_EQ(cache.getAnimation("walk"), nullptr);
    cache.removeAnimation("absent");
}
