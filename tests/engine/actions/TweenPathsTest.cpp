/*
 * Runs four one-second tweens through a table of containers and node kinds and compares the value
 * read after every frame with one expected list. The tween table supplies a factory, a reader and
 * the values; the wrapper table supplies the container and the frames to skip before the tween
 * starts. Each combination gets a fresh node and a fresh action. A counting node shows that the
 * tweens go through the virtual setters and do not write the fields behind an override's back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "ActionsFixture.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"

using namespace engine;

namespace {

// Overrides every setter the tweens use, as game nodes do; counts the calls.
class RecordingNode : public Node {
public:
    using Node::setPosition;
    using Node::setScale;
    // Overriding one overload hides the others of that name, so the using-declarations above keep
    // calls such as setPosition(x, y) and setScale(s) available on this class.
    void setPosition(const Vec2& position) override {
        ++calls;
        Node::setPosition(position);
    }
    void setScale(float scaleX, float scaleY) override {
        ++calls;
        Node::setScale(scaleX, scaleY);
    }
    void setRotation(float degrees) override {
        ++calls;
        Node::setRotation(degrees);
    }
    void setOpacity(std::uint8_t opacity) override {
        ++calls;
        Node::setOpacity(opacity);
    }
    int calls = 0;
};

struct Tween {
    const char* name;
    // A factory and not a stored action, because each combination of wrapper and node runs an
    // action of its own.
    std::function<FiniteTimeAction*()> make;  // one second long
    std::function<float(const Node&)> read;
    std::vector<float> values;  // after each quarter-second frame, from the first step (t = 0) on
};

struct Wrapper {
    const char* name;
    std::function<Action*(FiniteTimeAction*)> wrap;
    int lead;  // frames before the tween's first step
};

class TweenPathsTest : public ActionsFixture {};

// Every tween gives the same values frame by frame alone and inside the containers, on a plain
// node and on a node whose setters are overridden (which must see each of them).
TEST_F(TweenPathsTest, TweensGiveTheSameValuesInEveryContainerAndReachOverriddenSetters) {
    // Values are compared exactly, which works because the quarter steps are exact in binary:
    // RotateBy adds 90 / 4 = 22.5 a frame, from 30 to 52.5 and on to 120.
    const std::vector<Tween> tweens = {
        {"MoveBy",
         [] {
             return MoveBy::create(1, {8, 4});
         },
         [](const Node& n) { return n.getPositionX(); },
         {10, 12, 14, 16, 18}},
        {"ScaleTo",
         [] { return ScaleTo::create(1, 3); },
         [](const Node& n) { return n.getScaleY(); },
         {1, 1.5f, 2, 2.5f, 3}},
        {"RotateBy",
         [] { return RotateBy::create(1, 90); },
         [](const Node& n) { return n.getRotation(); },
         {30, 52.5f, 75, 97.5f, 120}},
        {"FadeTo",
         [] { return FadeTo::create(1, 0); },
         [](const Node& n) { return float(n.getDisplayedOpacity()); },
         {200, 150, 100, 50, 0}},
    };
    const std::vector<Wrapper> wrappers = {
        {"alone", [](FiniteTimeAction* tween) -> Action* { return tween; }, 0},
        {"only child", [](FiniteTimeAction* tween) -> Action* { return Sequence::create({tween}); }, 0},
        {"second child",
         [](FiniteTimeAction* tween) -> Action* {
             // The delay takes its steps at 0 and 0.25 s; the third frame reaches 0.5 s and
             // already gives the tween its step at t = 0, hence a lead of two frames.
             return Sequence::create({DelayTime::create(0.5f), tween});
         },
         2},
        {"first lap", [](FiniteTimeAction* tween) -> Action* { return RepeatForever::create(tween); }, 0},
    };
    for (const Tween& tween : tweens) {
        for (const Wrapper& wrapper : wrappers) {
            for (bool overridden : {false, true}) {
                SCOPED_TRACE(std::string(tween.name) + " " + wrapper.name +
                             (overridden ? " overridden" : ""));
                RefPtr<Node> target = overridden ? RefPtr<Node>(makeRef<RecordingNode>()) : makeNode();
                // The expected lists start at x = 10, rotation 30 and opacity 200, so the
                // overriding node has to be given these values before the action starts.
                if (overridden) {
                    target->setPosition(10, 20);
                    target->setRotation(30);
                    target->setOpacity(200);
                    target->onEnter();
                }
                auto* recorder = dynamic_cast<RecordingNode*>(target.get());
                // The setup above went through the counting setters as well, so the count starts
                // again here.
                if (recorder) recorder->calls = 0;
                target->runAction(wrapper.wrap(tween.make()));
                frames(wrapper.lead);
                for (std::size_t i = 0; i < tween.values.size(); ++i) {
                    frame();
                    EXPECT_EQ(tween.read(*target), tween.values[i]) << "frame " << i;
                }
                // At least one call per frame is required, the one at t = 0 included; more are
                // allowed.
                if (recorder) EXPECT_GE(recorder->calls, int(tween.values.size()));
                // The RepeatForever case would never end by itself.
                target->stopAllActions();
                target->onExit();
            }
        }
    }
}

// The non-virtual setter overloads reach an override too.
TEST_F(TweenPathsTest, SetterOverloadsReachOverriddenSetters) {
    auto recorder = makeRef<RecordingNode>();
    recorder->setPositionX(3);
    recorder->setPositionY(4);
    recorder->setPosition(5, 6);
    recorder->setScale(2);
    recorder->setScaleX(3);
    recorder->setScaleY(4);
    // Six calls, one count each: every overload ends in exactly one virtual call. Setting one
    // scale axis must also keep the other, as X stays 3 when Y becomes 4.
    EXPECT_EQ(recorder->calls, 6);
    EXPECT_EQ(recorder->getPosition(), (Vec2{5, 6}));
    EXPECT_EQ(recorder->getScaleX(), 3);
    EXPECT_EQ(recorder->getScaleY(), 4);
    EXPECT_FALSE(recorder->isPlainNode());
    EXPECT_TRUE(node->isPlainNode());
}

}  // namespace
