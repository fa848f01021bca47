/*
 * Parses textual action descriptions through xmlLoader and checks the resulting action objects,
 * either by their type and duration or by running them and reading the node afterwards. The larger
 * tests are tables: each row pairs a description with its expected outcome, and a failure names
 * the row. Running needs a node that has been entered, then runAction, then frames stepped by
 * hand. The sprite frame cache and the animation cache are shared by the whole process, so frames
 * are registered before a description that names them is parsed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>

#include "app/core/IntrusivePtr.h"
#include "engine/actions/Animate.h"
#include "engine/actions/AnimationCache.h"
#include "engine/actions/CurveEase.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBezier.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RateEase.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "framework/core/ActionLanguage.h"
#include "framework/core/ActionText.h"
#include "framework/core/xmlLoader.h"
#include "tests/support/FrameworkFixture.h"

namespace {

using engine::Node;

// Empties the animation cache before and after each test. Entries are found by their frame
// description, so one left behind would hand its frames and delay to a later test that uses the
// same text.
class ActionLanguageTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        engine::AnimationCache::instance().clear();
        // At 64 by 16 pixels the texture has room for four frames of 16 pixels side by side.
        texture_ = engine::Texture::fromImage(engine::Image(64, 16, {255, 255, 255, 255}));
    }
    void TearDown() override {
        engine::AnimationCache::instance().clear();
        FrameworkTest::TearDown();
    }

    // Atlas frames of one shared texture, 16 pixels apart so that they can be told apart.
    void addFrames(std::initializer_list<const char*> names) {
        float x = 0;
        for (const char* name : names) {
            auto frame = make_intrusive<engine::SpriteFrame>(texture_, engine::Rect{x, 0, 16, 16});
            engine::SpriteFrameCache::shared().addSpriteFrame(frame.get(), name);
            // Wraps at the texture's width: the offsets run 0, 16, 32, 48 and then 0 again, so a
            // fifth name gets the same rectangle as the first, though in a frame object of its
            // own.
            x = std::fmod(x + 16, 64);
        }
    }

    static IntrusivePtr<Node> runningNode() {
        auto node = make_intrusive<Node>();
        // The node has no parent to enter it, so this is done by hand.
        node->onEnter();
        return node;
    }
    // Runs the action on the node for `seconds` in steps of 0.1 s.
    static void play(Node& node, engine::Action* action, float seconds) {
        node.runAction(action);
        // Runs two steps more than the duration needs: 0.5 s gives t = 0 to 0.6, which is seven
        // frames. The half step in 0.15 keeps rounding in the summed t from changing that number.
        for (float t = 0; t < seconds + 0.15f; t += 0.1f) frame(0.1f);
    }

    // Gives -1 for an action that is not a FiniteTimeAction, such as RepeatForever, and also for a
    // null pointer, since dynamic_cast passes null through.
    static float durationOf(const engine::Action* action) {
        auto* timed = dynamic_cast<const engine::FiniteTimeAction*>(action);
        return timed ? timed->getDuration() : -1;
    }

    IntrusivePtr<engine::Texture> texture_;
};

}  // namespace

// Rows with a kind must give exactly that class and duration; rows without one must give null.
TEST_F(ActionLanguageTest, DescriptionsGiveTheirActionOrNull) {
    struct Case {
        const char* text;
        const std::type_info* kind;  // null: the description is invalid
        float duration;
    };
    // The durations follow from the parts. The Sequence row adds 1 and 0.5 and gets nothing from
    // Foo, Spawn takes the longer of 1 and 3, Repeat multiplies 0.5 by 3, and an ease keeps the
    // duration of the action inside it. A missing closing bracket is accepted, as is text after
    // the outermost one, and blanks are ignored even inside the name, while upper and lower case
    // matter.
    const Case cases[] = {
        {"DelayTime[0.5]", &typeid(engine::DelayTime), 0.5f},
        {" Delay Time [\t1 ]\r\n", &typeid(engine::DelayTime), 1},
        {"DelayTime[1]]]anything after", &typeid(engine::DelayTime), 1},
        {"DelayTime[2", &typeid(engine::DelayTime), 2},
        {"Sequence[DelayTime[1], Foo[2], FadeOut[0.5]]", &typeid(engine::Sequence), 1.5f},
        {"Spawn[DelayTime[1],DelayTime[3]]", &typeid(engine::Spawn), 3},
        {"Spawn[]", &typeid(engine::Spawn), 0},
        {"Repeat[DelayTime[0.5],3]", &typeid(engine::Repeat), 1.5f},
        {"RepeatForever[DelayTime[1]]", &typeid(engine::RepeatForever), -1},
        {"EaseIn[MoveBy[2,1,1],3]", &typeid(engine::EaseIn), 2},
        {"BounceOut[ScaleTo[1,2,2]]", &typeid(engine::EaseBounceOut), 1},
        {"Bezier[RotateBy[4,90],0,0.2,0.8,1]", &typeid(engine::EaseBezier), 4},
        {"Show[]", &typeid(engine::Show), 0},
        // Not an action, no "[", no name, unknown name.
        {"", nullptr, 0},
        {"DelayTime", nullptr, 0},
        {"[1]", nullptr, 0},
        {"Wobble[1]", nullptr, 0},
        {"delaytime[1]", nullptr, 0},
        // Too few arguments, or a non-number where a number is needed.
        {"ScaleTo[1,2]", nullptr, 0},
        {"MoveBy[1,abc,3]", nullptr, 0},
        {"DelayTime[]", nullptr, 0},
        {"JumpTo[1,10,20,30]", nullptr, 0},
        {"Text[1,100]", nullptr, 0},
        {"Repeat[DelayTime[1]]", nullptr, 0},
        {"Animate[1]", nullptr, 0},
        {"FadeTo[DelayTime[1],3]", nullptr, 0},
        // Wrappers need a timed inner action.
        {"EaseIn[Show[],2]", nullptr, 0},
        {"RepeatForever[RepeatForever[DelayTime[1]]]", nullptr, 0},
        {"SineIn[Nothing[1]]", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        IntrusivePtr<engine::Action> action = xmlLoader::load_action(c.text);
        if (!c.kind) {
            EXPECT_FALSE(action);
            // An invalid description has no action to look at further, and the lines below
            // dereference it.
            continue;
        }
        ASSERT_TRUE(action);
        // Comparing typeid demands the exact class; a dynamic_cast would also accept a class
        // derived from it.
        EXPECT_EQ(typeid(*action), *c.kind);
        EXPECT_FLOAT_EQ(durationOf(action.get()), c.duration);
    }
    // The table sees just the duration, which would also be 1.5 if Foo had become a step of no
    // length. The size rules that out.
    auto sequence = xmlLoader::load_action("Sequence[DelayTime[1], Foo[2], FadeOut[0.5]]");
    EXPECT_EQ(static_cast<engine::Sequence*>(sequence.get())->size(), 2u) << "the unknown step is skipped";
    // An empty Spawn is a valid action without children, not a null one.
    auto empty = xmlLoader::load_action("Spawn[]");
    EXPECT_EQ(static_cast<engine::Spawn*>(empty.get())->size(), 0u);
}

// Uses a fresh node for each row, so a result depends on the default state of a node and not on
// the row before.
TEST_F(ActionLanguageTest, ArgumentsReachTheActionInOrder) {
    struct Case {
        const char* text;
        std::function<void(const Node&)> check;
    };
    // Each action here lasts at most 0.5 s, so the checks see final values. That is why the eased
    // moves must land on their target exactly: the ease may bend the way there but not the end.
    // Relative rows count from the defaults: TintBy adds -55, 0 and -255 to white, giving 200, 255
    // and 0. FadeTo with 999 ends at 255, the highest opacity.
    const Case cases[] = {
        {"MoveTo[0.5,10,-20]",
         [](const Node& n) {
             EXPECT_EQ(n.getPosition(), (engine::Vec2{10, -20}));
         }},
        {"MoveBy[0.5,3,4]",
         [](const Node& n) {
             EXPECT_EQ(n.getPosition(), (engine::Vec2{3, 4}));
         }},
        {"ScaleTo[0.5,2,3]",
         [](const Node& n) {
             EXPECT_FLOAT_EQ(n.getScaleX(), 2);
             EXPECT_FLOAT_EQ(n.getScaleY(), 3);
         }},
        {"ScaleBy[0.5,2,0.5]",
         [](const Node& n) {
             EXPECT_FLOAT_EQ(n.getScaleX(), 2);
             EXPECT_FLOAT_EQ(n.getScaleY(), 0.5f);
         }},
        {"SkewTo[0.5,10,20]",
         [](const Node& n) {
             EXPECT_FLOAT_EQ(n.getSkewX(), 10);
             EXPECT_FLOAT_EQ(n.getSkewY(), 20);
         }},
        {"SkewBy[0.5,5,-5]", [](const Node& n) { EXPECT_FLOAT_EQ(n.getSkewY(), -5); }},
        {"RotateTo[0.5,45]", [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 45); }},
        {"RotateBy[0.5,-30]", [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), -30); }},
        {"JumpTo[0.5,40,50,30,2]",
         [](const Node& n) {
             EXPECT_EQ(n.getPosition(), (engine::Vec2{40, 50}));
         }},
        {"JumpBy[0.5,-4,5,30,1]",
         [](const Node& n) {
             EXPECT_EQ(n.getPosition(), (engine::Vec2{-4, 5}));
         }},
        {"FadeTo[0.5,128]", [](const Node& n) { EXPECT_EQ(n.getOpacity(), 128); }},
        {"FadeTo[0.5,999]", [](const Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
        {"FadeOut[0.5]", [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"Sequence[FadeOut[0.2],FadeIn[0.2]]", [](const Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
        {"TintTo[0.5,10,20,30]",
         [](const Node& n) {
             EXPECT_EQ(n.getColor(), (engine::Color3B{10, 20, 30}));
         }},
        {"TintBy[0.5,-55,0,-255]",
         [](const Node& n) {
             EXPECT_EQ(n.getColor(), (engine::Color3B{200, 255, 0}));
         }},
        {"Hide[]", [](const Node& n) { EXPECT_FALSE(n.isVisible()); }},
        {"Sequence[Hide[],Show[]]", [](const Node& n) { EXPECT_TRUE(n.isVisible()); }},
        {"Repeat[MoveBy[0.1,1,0],3]", [](const Node& n) { EXPECT_FLOAT_EQ(n.getPositionX(), 3); }},
        {"EaseInOut[MoveTo[0.5,8,8],2]",
         [](const Node& n) {
             EXPECT_EQ(n.getPosition(), (engine::Vec2{8, 8}));
         }},
        {"BackOut[MoveTo[0.5,8,8]]",
         [](const Node& n) {
             EXPECT_EQ(n.getPosition(), (engine::Vec2{8, 8}));
         }},
        {"Spawn[MoveTo[0.5,1,2],RotateTo[0.3,90]]",
         [](const Node& n) {
             EXPECT_EQ(n.getPosition(), (engine::Vec2{1, 2}));
             EXPECT_FLOAT_EQ(n.getRotation(), 90);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto node = runningNode();
        IntrusivePtr<engine::Action> action = xmlLoader::load_action(c.text);
        ASSERT_TRUE(action);
        // Plays longer than 0.5 s, which leaves time for the last step of a row to finish before
        // the check reads the node.
        play(*node, action.get(), 0.5f);
        c.check(*node);
    }
}

TEST_F(ActionLanguageTest, RemoveSelfTakesTheTargetOutOfItsParent) {
    auto parent = runningNode();
    auto child = make_intrusive<Node>();
    parent->addChild(child.get());
    // The temporary that holds the action lives until play has returned. The child outlives its
    // removal because the local pointer still holds it, so its parent can be asked for afterwards.
    play(*child, xmlLoader::load_action("Sequence[DelayTime[0.2],RemoveSelf[]]").get(), 0.3f);
    EXPECT_EQ(child->getParent(), nullptr);
}

TEST_F(ActionLanguageTest, MacrosAreExpandedAndRangesDrawnOnceAtParseTime) {
    Macros::set("fade_time", "0.25");
    // The value of this macro contains another macro, so what an expansion yields has to be
    // expanded too. The description then reads as a delay of 0.25 and a fade of 0.25, together
    // 0.5.
    Macros::set("tail", "FadeOut[##fade_time##]");
    auto action = xmlLoader::load_action("Sequence[DelayTime[ ##fade_time## ], ##tail##]");
    ASSERT_TRUE(action);
    EXPECT_FLOAT_EQ(durationOf(action.get()), 0.5f);

    // The lower bound may be drawn and the upper one may not.
    auto ranged = xmlLoader::load_action("DelayTime[1..2]");
    float drawn = durationOf(ranged.get());
    EXPECT_GE(drawn, 1);
    EXPECT_LT(drawn, 2);
    // The copy must have exactly the drawn number. If the action kept the range and drew from it
    // when cloned, the two durations would almost surely differ.
    IntrusivePtr<engine::Action> copy(ranged->clone());
    EXPECT_EQ(durationOf(copy.get()), drawn) << "the range is not drawn again per run";
}

TEST_F(ActionLanguageTest, HostileNestingGivesNullWithoutExhaustingTheStack) {
    std::string deep;
    // The brackets are left open, which the parser accepts, so depth is what this text tests. The
    // outermost Sequence still comes back, but with a duration of 0, because the DelayTime lies
    // below the nesting limit.
    for (int i = 0; i < 100000; ++i) deep += "Sequence[";
    deep += "DelayTime[1]";
    auto outer = xmlLoader::load_action(deep);
    ASSERT_TRUE(outer);
    EXPECT_FLOAT_EQ(durationOf(outer.get()), 0) << "what lies deeper than the limit is dropped";

    std::string fine = "DelayTime[1]";
    // The DelayTime itself counts as a level, so kMaxNesting - 1 wrappers make a text exactly as
    // deep as the limit. One wrapper more would go past it.
    for (int i = 0; i < ActionLanguage::kMaxNesting - 1; ++i) fine = "Sequence[" + fine + "]";
    EXPECT_FLOAT_EQ(durationOf(xmlLoader::load_action(fine).get()), 1) << "nesting within the limit works";
}

TEST_F(ActionLanguageTest, TextCountsFromTheLabelsNumberWithPrefixAndSuffix) {
    IntrusivePtr<engine::Label> label(engine::Label::createWithSystemFont("40", "Arial", 20));
    label->onEnter();
    // The arguments are the duration, the number to reach, the prefix and the suffix.
    auto action = xmlLoader::load_action("Text[1,100,Gold:,!]");
    ASSERT_TRUE(action);
    auto* text = dynamic_cast<ActionText*>(action.get());
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isInteger());
    label->runAction(action.get());
    // A frame of no length comes first, so that the following ones count fully. After two quarters
    // of the 1 s duration the text stands at 40 + 60 * 0.5 = 70.
    frame(0);
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(label->getString(), "Gold:70!") << "halfway from 40 to 100";
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(label->getString(), "Gold:100!");
}

TEST_F(ActionLanguageTest, ActionTextWritesFloatsAndItsCopyKeepsEveryParameter) {
    IntrusivePtr<engine::Label> label(engine::Label::createWithSystemFont("not a number", "Arial", 20));
    label->onEnter();
    IntrusivePtr<ActionText> original(ActionText::create(0.5f, 2.5f, false, "<", ">"));
    // Cloned before either action has run. The copy is the one played below, so a parameter lost
    // in cloning would show in the label's text as well as in the getters.
    IntrusivePtr<ActionText> copy(original->clone());
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(copy->getTo(), 2.5f);
    EXPECT_FALSE(copy->isInteger());
    EXPECT_EQ(copy->getPrefix(), "<");
    EXPECT_EQ(copy->getSuffix(), ">");
    play(*label, copy.get(), 0.5f);
    EXPECT_EQ(label->getString(), "<2.50>") << "counted from 0, the reading of a text that is no number";

    auto plain = runningNode();
    // On a plain node the action has nothing to write to, but it must still run out and be taken
    // off the node after its 0.2 s.
    play(*plain, ActionText::create(0.2f, 5, true), 0.2f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u) << "a target that is no label just waits";
}

// Checks the names a frame description stands for, before an animation is made of them.
TEST_F(ActionLanguageTest, FrameDescriptionsListTheirFrames) {
    // Both a09.png and a9.png are registered, so the rows can show which of the two an index
    // picks.
    addFrames({"a09.png", "a10.png", "a11.png", "a9.png", "units/w_1.png", "units/w_2.png", "units/w_3.png"});
    struct Case {
        const char* description;
        std::vector<std::string> names;
    };
    // An index goes in front of the extension: a.png with 10 gives a10.png. In the range 9:11 the
    // nine becomes 09, while a single 9 stays as written and finds a9.png. A range may run
    // downwards, and 1,3:2 gives 1, 3, 2. Names listed under frames come back even if they are not
    // registered, whereas the indexes of missing.png give nothing.
    const Case cases[] = {
        {"[folder:units/tank/,frames:move1.png,move2.png]", {"units/tank/move1.png", "units/tank/move2.png"}},
        {"[frames:a.png,b.png]", {"a.png", "b.png"}},
        {"frames:a.png", {"a.png"}},
        {"[indexes:a.png,9:11]", {"a09.png", "a10.png", "a11.png"}},
        {"[indexes:a.png,11:9]", {"a11.png", "a10.png", "a09.png"}},
        {"[indexes:a.png,9]", {"a9.png"}},
        {"[indexes:a.png,09,11]", {"a09.png", "a11.png"}},
        {"[folder:units/,indexes:w_.png,1,3:2]", {"units/w_1.png", "units/w_3.png", "units/w_2.png"}},
        {"[indexes:missing.png,1:3]", {}},
        {"[folder:units/]", {}},
        {"[nothing]", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActionLanguage::frameNames(c.description), c.names) << c.description;
}

TEST_F(ActionLanguageTest, AnimatePlaysTheFramesThatExistEachForItsShare) {
    addFrames({"a09.png", "a10.png", "a11.png"});
    // One second is shared by three frames, so each is shown for a third of it.
    auto action = xmlLoader::load_action("Animate[1,[indexes:a.png,9:11]]");
    auto* animate = dynamic_cast<engine::Animate*>(action.get());
    ASSERT_NE(animate, nullptr);
    engine::Animation* animation = animate->getAnimation();
    ASSERT_EQ(animation->getFrames().size(), 3u);
    // Compares pointers: the animation must use the registered frames themselves, not equal
    // copies.
    EXPECT_EQ(animation->getFrames()[0].get(),
              engine::SpriteFrameCache::shared().getSpriteFrameByName("a09.png"));
    EXPECT_EQ(animation->getFrames()[2].get(),
              engine::SpriteFrameCache::shared().getSpriteFrameByName("a11.png"));
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 1.f / 3);
    EXPECT_EQ(animation->getLoops(), 1u);

    IntrusivePtr<engine::Sprite> sprite(engine::Sprite::create());
    sprite->onEnter();
    sprite->runAction(action.get());
    frame(0);
    // At 0.5 s the time lies between 1/3 and 2/3, within the share of the second frame, a10.png.
    frame(0.5f);
    EXPECT_EQ(sprite->getSpriteFrame(), engine::SpriteFrameCache::shared().getSpriteFrameByName("a10.png"));
}

TEST_F(ActionLanguageTest, AnimationsAreCachedByTheirFrameDescription) {
    addFrames({"b1.png", "b2.png"});
    auto first = xmlLoader::load_action("Animate[1,[frames:b1.png,b2.png]]");
    // On its own this text would give 4 / 2 = 2 s for each frame. The frame description is the
    // same as above, though, so the cached animation with 1 / 2 = 0.5 s is used and the whole
    // lasts 1 s.
    auto second = xmlLoader::load_action("Animate[4,[frames:b1.png,b2.png]]");
    ASSERT_TRUE(first && second);
    auto* a = static_cast<engine::Animate*>(first.get());
    auto* b = static_cast<engine::Animate*>(second.get());
    EXPECT_FLOAT_EQ(b->getAnimation()->getDelayPerUnit(), 0.5f) << "the first description's delay stays";
    EXPECT_FLOAT_EQ(b->getDuration(), 1);
    EXPECT_NE(a->getAnimation(), b->getAnimation()) << "each plays its own copy";
    // The key is the frame description as written, brackets included and without the duration.
    EXPECT_EQ(engine::AnimationCache::instance().getAnimation("[frames:b1.png,b2.png]")->getFrames().size(),
              2u);
}

TEST_F(ActionLanguageTest, FramesFallBackToWholeImagesAndNoFrameGivesNull) {
    // Neither name was registered as a frame. The first is found as an image file and shown whole;
    // the second is dropped before the time is shared out, so the delay is 0.5 and not 0.25.
    auto action = xmlLoader::load_action("Animate[0.5,[frames:images/square.png,no_such.png]]");
    ASSERT_TRUE(action);
    engine::Animation* animation = static_cast<engine::Animate*>(action.get())->getAnimation();
    ASSERT_EQ(animation->getFrames().size(), 1u) << "the missing name is skipped";
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.5f);
    EXPECT_EQ(animation->getFrames()[0]->rect().size, animation->getFrames()[0]->texture()->contentSize());

    EXPECT_FALSE(xmlLoader::load_action("Animate[1,[frames:no_such.png]]"));
    EXPECT_FALSE(xmlLoader::load_action("Animate[1,[indexes:a.png,1:3]]"));
    // Counts the one animation made above; this relies on SetUp having emptied the cache.
    EXPECT_EQ(engine::AnimationCache::instance().size(), 1u) << "animations without frames are not cached";
}

// The loader takes the description from the value attribute, whether it is handed an element or a
// file name.
TEST_F(ActionLanguageTest, ElementsAndFilesHoldTheDescriptionInTheirValue) {
    pugi::xml_document document;
    document.load_string(R"(<action name="fade" value="FadeTo[0.5,10]"/>)");
    EXPECT_TRUE(dynamic_cast<engine::FadeTo*>(xmlLoader::load_action(document.first_child()).get()));

    write("pulse.xml", R"(<root value="RepeatForever[Sequence[ScaleTo[0.5,1.1,1.1],ScaleTo[0.5,1,1]]]"/>)");
    EXPECT_TRUE(dynamic_cast<engine::RepeatForever*>(xmlLoader::load_action_from_file("pulse.xml").get()));
    EXPECT_FALSE(xmlLoader::load_action_from_file("no_such_file.xml"));
    // The text ends in the middle of an attribute, so it cannot be parsed; like a missing file,
    // this gives null.
    write("broken.xml", "<root value=");
    EXPECT_FALSE(xmlLoader::load_action_from_file("broken.xml"));
}
