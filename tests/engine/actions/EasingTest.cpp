/*
 * Checks the easing functions as plain maths first, then the actions that apply them to another
 * action's progress. The kCurves table holds expected values at the five kPoints, while kWrappers
 * pairs each easing action with the function it must follow. The wrapper test runs every pair over
 * the same move and compares positions with the function, so the action tests rely on the curve
 * tests being right. Reversal is checked by type, by rate and by retracing a path.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "ActionsFixture.h"
#include "engine/actions/CurveEase.h"
#include "engine/actions/EaseBezier.h"
#include "engine/actions/Easing.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RateEase.h"

using namespace engine;

namespace {

using Curve = std::function<float(float)>;
// The spacing matches the default step of 0.25 s, so a 1 s action visits exactly these points in
// five steps.
constexpr std::array<float, 5> kPoints = {0, 0.25f, 0.5f, 0.75f, 1};

// Reference values of the usual curves at t = 0, 0.25, 0.5, 0.75, 1.
struct CurveCase {
    const char* name;
    Curve curve;
    // Entry i belongs to kPoints[i].
    std::array<float, 5> expected;
};

// With exponent 3, powerIn gives 0.25^3 = 0.015625 at 0.25 and powerOut gives 1 - 0.75^3 =
// 0.578125. powerInOut fits the in curve into the first half: 0.5 * 0.5^3 = 0.0625. backInOut is
// not built that way: at 0.25 it reaches -0.0997, further than half of backIn(0.5), which is
// -0.0438. The four bezier arguments are progress values weighted directly by t, so (0, 1, 0, 1)
// gives 0.421875 + 0.015625 = 0.4375 at 0.25.
const CurveCase kCurves[] = {
    {"linear", easing::linear, {0, 0.25f, 0.5f, 0.75f, 1}},
    {"powerIn 3", [](float t) { return easing::powerIn(t, 3); }, {0, 0.015625f, 0.125f, 0.421875f, 1}},
    {"powerOut 3", [](float t) { return easing::powerOut(t, 3); }, {0, 0.578125f, 0.875f, 0.984375f, 1}},
    {"powerInOut 3", [](float t) { return easing::powerInOut(t, 3); }, {0, 0.0625f, 0.5f, 0.9375f, 1}},
    {"sineIn", easing::sineIn, {0, 0.0761205f, 0.292893f, 0.617317f, 1}},
    {"sineOut", easing::sineOut, {0, 0.382683f, 0.707107f, 0.92388f, 1}},
    {"sineInOut", easing::sineInOut, {0, 0.146447f, 0.5f, 0.853553f, 1}},
    {"backIn", easing::backIn, {0, -0.0641366f, -0.0876975f, 0.18259f, 1}},
    {"backOut", easing::backOut, {0, 0.81741f, 1.0877f, 1.06414f, 1}},
    {"backInOut", easing::backInOut, {0, -0.0996818f, 0.5f, 1.09968f, 1}},
    {"bounceIn", easing::bounceIn, {0, 0.0273438f, 0.234375f, 0.527344f, 1}},
    {"bounceOut", easing::bounceOut, {0, 0.472656f, 0.765625f, 0.972656f, 1}},
    {"bounceInOut", easing::bounceInOut, {0, 0.117188f, 0.5f, 0.882812f, 1}},
    {"exponentialIn", easing::exponentialIn, {0, 0.00552427f, 0.03125f, 0.176777f, 1}},
    {"exponentialOut", easing::exponentialOut, {0, 0.823223f, 0.96875f, 0.994476f, 1}},
    {"exponentialInOut", easing::exponentialInOut, {0, 0.015625f, 0.5f, 0.984375f, 1}},
    {"bezier 0 0 1 1",
     [](float t) { return easing::bezier(t, 0, 0, 1, 1); },
     {0, 0.15625f, 0.5f, 0.84375f, 1}},
    {"bezier 0 1 0 1", [](float t) { return easing::bezier(t, 0, 1, 0, 1); }, {0, 0.4375f, 0.5f, 0.5625f, 1}},
};

// Each easing action over MoveBy(1, (100, 0)) from x = 10, and the curve it must follow.
struct WrapperCase {
    const char* name;
    // Must pass null through: wrapping nullptr is expected to give nullptr.
    std::function<ActionInterval*(ActionInterval*)> wrap;
    Curve curve;
};

// The rate of 2.5 is not a whole number, so a wrapper that rounded its rate would miss the curve.
// The EaseBezier values include 1.2, beyond the unit range, to show that control values are not
// clamped.
const WrapperCase kWrappers[] = {
    {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2.5f); },
     [](float t) { return easing::powerIn(t, 2.5f); }},
    {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 2.5f); },
     [](float t) { return easing::powerOut(t, 2.5f); }},
    {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 2.5f); },
     [](float t) { return easing::powerInOut(t, 2.5f); }},
    {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, easing::sineIn},
    {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, easing::sineOut},
    {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, easing::sineInOut},
    {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, easing::backIn},
    {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, easing::backOut},
    {"EaseBackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, easing::backInOut},
    {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, easing::bounceIn},
    {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, easing::bounceOut},
    {"EaseBounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, easing::bounceInOut},
    {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); },
     easing::exponentialIn},
    {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); },
     easing::exponentialOut},
    {"EaseExponentialInOut", [](ActionInterval* a) { return EaseExponentialInOut::create(a); },
     easing::exponentialInOut},
    {"EaseBezier", [](ActionInterval* a) { return EaseBezier::create(a, 0, 0.1f, 1.2f, 1); },
     [](float t) { return easing::bezier(t, 0, 0.1f, 1.2f, 1); }},
};

using EasingTest = ActionsFixture;

}  // namespace

TEST(EasingCurves, MatchReferenceValuesAndMirrorBetweenInAndOut) {
    for (const CurveCase& c : kCurves) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < kPoints.size(); ++i)
            EXPECT_NEAR(c.curve(kPoints[i]), c.expected[i], 2e-5f);
        // Both ends exact: eased "to" actions must land on their target.
        EXPECT_EQ(c.curve(0), 0);
        // Exactness needs care in some curves: 2^(10 * (t - 1)), which fits the exponentialIn
        // values, is about 0.001 at t = 0, not 0.
        EXPECT_EQ(c.curve(1), 1);
    }
    // An out curve is its in curve turned by half a circle: out(t) = 1 - in(1 - t). For example,
    // exponentialOut(0.75) = 1 - 0.005524 = 0.994476.
    const std::pair<Curve, Curve> mirrors[] = {
        {[](float t) { return easing::powerIn(t, 2.5f); }, [](float t) { return easing::powerOut(t, 2.5f); }},
        {easing::sineIn, easing::sineOut},
        {easing::backIn, easing::backOut},
        {easing::bounceIn, easing::bounceOut},
        {easing::exponentialIn, easing::exponentialOut},
    };
    // The step is 1/16, which a float holds exactly, so the loop really reaches t = 1.
    for (const auto& [in, out] : mirrors)
        for (float t = 0; t <= 1; t += 0.0625f) EXPECT_NEAR(out(t), 1 - in(1 - t), 1e-5f) << t;
}

// A negative base with a fractional exponent makes std::pow return NaN, and a NaN progress would
// spread into node positions. Here -0.2 endangers the in side and 1.2 the out side, where 1 - t
// turns negative.
TEST(EasingCurves, StayFiniteOutsideTheUnitRange) {
    // Nested easings hand overshooting progress to inner curves.
    for (float t : {-0.2f, 1.2f})
        EXPECT_TRUE(std::isfinite(easing::powerIn(t, 2.5f)) && std::isfinite(easing::powerInOut(t, 0.5f)));
}

TEST_F(EasingTest, WrappersRemapTheProgressOfTheirInnerAction) {
    for (const WrapperCase& c : kWrappers) {
        SCOPED_TRACE(c.name);
        auto target = makeNode();
        // The reference keeps the action alive for the duration check and across the steps, which
        // empty the release pool.
        RefPtr<ActionInterval> eased = c.wrap(MoveBy::create(1, {100, 0}));
        EXPECT_EQ(eased->getDuration(), 1);
        target->runAction(eased.get());
        for (float t : kPoints) {
            frame();
            // Overshoot must reach the node unclamped: EaseBackIn at t = 0.5 puts it at 10 + 100 *
            // -0.0877 = 1.23, behind its start.
            EXPECT_NEAR(target->getPositionX(), 10 + 100 * c.curve(t), 1e-3f) << t;
        }
        EXPECT_EQ(target->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(c.wrap(nullptr), nullptr);
    }
}

TEST_F(EasingTest, ReversesSwapInAndOutAndMirrorBezierControlValues) {
    RefPtr<ActionInterval> in = EaseBackIn::create(MoveBy::create(1, {100, 0}));
    // Reversing only the inner move would play the same curve again; retracing the path also needs
    // the mirrored curve.
    EXPECT_NE(dynamic_cast<EaseBackOut*>(in->reverse()), nullptr);
    RefPtr<ActionInterval> rate = EaseIn::create(MoveBy::create(1, {100, 0}), 3);
    auto* rateBack = dynamic_cast<EaseOut*>(rate->reverse());
    ASSERT_NE(rateBack, nullptr);
    // The rate carries over as it is, not as 1/3, because powerOut is already the mirror of
    // powerIn for the same exponent.
    EXPECT_EQ(rateBack->getRate(), 3);

    // Forward then reverse returns to the start; halfway back is where halfway forward was.
    RefPtr<ActionInterval> bezier = EaseBezier::create(MoveBy::create(1, {100, 0}), 0, 0.1f, 1.2f, 1);
    // A clone runs forward, so the original is still unused when its reverse is made.
    node->runAction(bezier->clone());
    frames(3);
    // The curve gives 0.375 * 0.1 + 0.375 * 1.2 + 0.125 = 0.6125 at the middle, so x is 71.25.
    float forwardHalf = node->getPositionX();
    frames(2);
    node->runAction(bezier->reverse());
    frames(3);
    // Coming back from 110, the reverse must have covered 0.3875 of the way by now. Mirrored
    // control values 0, -0.2, 0.9, 1 give just that: -0.075 + 0.3375 + 0.125.
    EXPECT_NEAR(node->getPositionX(), forwardHalf, 1e-3f);
    frames(2);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
}
