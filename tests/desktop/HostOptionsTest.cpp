/*
 * Checks how the desktop program's command line becomes a HostOptions. A small helper calls the
 * parser and passes its message on when a test asks for it. For good input the tests read the
 * resulting fields; for wrong input they expect no result and a message that names the flag. The
 * usage text is checked against the flags too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/HostOptions.h"

namespace {

// An empty result means refusal. The caller's error text is overwritten on success as well, so it
// never keeps an older message.
std::optional<HostOptions> parse(std::vector<std::string_view> arguments, std::string* error = nullptr) {
    std::string message;
    auto options = HostOptions::parse(arguments, message);
    if (error) *error = message;
    return options;
}

}  // namespace

TEST(HostOptions, NoArgumentsMeanAWindowOfTheDefaultSizeRunningTheGame) {
    auto options = parse({});
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->headless);
    EXPECT_FALSE(options->demo);
    // Zero can only mean that no count was given, since "--frames 0" is refused. In the same way
    // mode 0 means none chosen, as the named modes start at 1.
    EXPECT_EQ(options->frames, 0);
    EXPECT_EQ(options->width, 1366);
    EXPECT_EQ(options->height, 768);
    EXPECT_TRUE(options->screenshot.empty());
    EXPECT_TRUE(options->resources.empty());
    EXPECT_EQ(options->level, 0);
    EXPECT_EQ(options->mode, 0);
}

TEST(HostOptions, EveryFlagInBothSpellings) {
    // The second list gives the same options with "=" and in reverse order, so one set of checks
    // covers both. There --watch comes before --scene, so whether it has its scene can only be
    // judged once all arguments are read.
    for (const std::vector<std::string_view>& arguments : {
             std::vector<std::string_view>{"--headless", "--frames", "120", "--screenshot", "out.png",
                                           "--size", "800x600", "--resources", "/tmp/pack", "--level", "7",
                                           "--mode", "hard", "--autoplay", "--rewarded-video", "--demo",
                                           "--scene", "ini/dialogs/cards.xml", "--watch"},
             std::vector<std::string_view>{"--watch", "--scene=ini/dialogs/cards.xml", "--demo",
                                           "--rewarded-video", "--autoplay", "--mode=hard", "--level=7",
                                           "--resources=/tmp/pack", "--size=800x600", "--screenshot=out.png",
                                           "--frames=120", "--headless"},
         }) {
        auto options = parse(arguments);
        ASSERT_TRUE(options);
        EXPECT_TRUE(options->headless);
        EXPECT_EQ(options->frames, 120);
        EXPECT_EQ(options->screenshot, "out.png");
        EXPECT_EQ(options->width, 800);
        EXPECT_EQ(options->height, 600);
        EXPECT_EQ(options->resources, "/tmp/pack");
        EXPECT_EQ(options->level, 7);
        EXPECT_EQ(options->mode, 2);
        EXPECT_TRUE(options->autoplay);
        EXPECT_TRUE(options->rewardedVideo);
        EXPECT_TRUE(options->demo);
        EXPECT_EQ(options->scene, "ini/dialogs/cards.xml");
        EXPECT_TRUE(options->watch);
        EXPECT_FALSE(options->help);
    }
}

TEST(HostOptions, ModesAreTheGamesNumbers) {
    EXPECT_EQ(parse({"--mode", "normal"})->mode, 1);
    EXPECT_EQ(parse({"--mode", "hard"})->mode, 2);
    EXPECT_EQ(parse({"--mode", "survival"})->mode, 3);
    EXPECT_TRUE(parse({"-h"})->help);
    EXPECT_TRUE(parse({"--help"})->help);
}

TEST(HostOptions, TapsAreKeptInOrderWithTheirPixelAndFrame) {
    // The form is x, y and frame: "683x384@30" is pixel (683, 384) at frame 30. The tap for frame
    // 1 stays second and the repeated one is kept, so taps are neither sorted nor merged.
    auto options = parse({"--tap", "683x384@30", "--tap=0x0@1", "--tap", "683x384@30"});
    ASSERT_TRUE(options);
    ASSERT_EQ(options->taps.size(), 3u);
    EXPECT_EQ(options->taps[0].x, 683);
    EXPECT_EQ(options->taps[0].y, 384);
    EXPECT_EQ(options->taps[0].frame, 30);
    EXPECT_EQ(options->taps[1].x, 0);
    EXPECT_EQ(options->taps[1].frame, 1);
    EXPECT_TRUE(parse({})->taps.empty());
}

TEST(HostOptions, WrongArgumentsAreRefusedWithAMessageNamingTheFlag) {
    // Each case pairs arguments with a piece of the expected message. A number must use up its
    // whole text, so "12x" fails, and one too large is refused rather than wrapped. Frames count
    // from 1, while a tap's x and y may be 0 but not negative; 16384 is already too far.
    const struct {
        std::vector<std::string_view> arguments;
        const char* mentions;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames", "12x"}, "--frames"},
        {{"--frames", "99999999999999"}, "--frames"},
        {{"--size", "800"}, "--size"},
        {{"--size", "800x"}, "--size"},
        {{"--size", "0x600"}, "--size"},
        {{"--size", "100000x600"}, "--size"},
        {{"--mode", "easy"}, "normal, hard or survival"},
        {{"--level", "zero"}, "--level"},
        {{"--screenshot="}, "--screenshot"},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene="}, "a description file"},
        {{"--watch"}, "--watch needs --scene FILE"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--tap", "10x20"}, "XxY@FRAME"},
        {{"--tap", "10x20@0"}, "--tap"},
        {{"--tap", "-1x20@3"}, "--tap"},
        {{"--tap", "10@3x20"}, "--tap"},
        {{"--tap", "10x20@3@4"}, "--tap"},
        {{"--tap", "16384x20@3"}, "--tap"},
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
        {{"level"}, "unknown option"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.arguments, &error)) << c.mentions;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(HostOptions, UsageNamesEveryFlag) {
    std::string usage = HostOptions::usage("deckguard");
    // The --seed flag is not in this list; the test below looks for it.
    for (const char* flag :
         {"--headless", "--frames", "--screenshot", "--size", "--resources", "--level", "--mode",
          "--autoplay", "--rewarded-video", "--scene", "--watch", "--tap", "--demo", "--help"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

TEST(HostOptions, ASeedIsAnyWholeNumberOf64BitsAndAbsentUnlessGiven) {
    // The seed is an optional value, so a given 0 can be told apart from no seed at all.
    EXPECT_FALSE(parse({})->seed);
    EXPECT_EQ(parse({"--seed", "7"})->seed, 7u);
    EXPECT_EQ(parse({"--seed=0"})->seed, 0u);
    EXPECT_EQ(parse({"--seed", "18446744073709551615"})->seed, 18446744073709551615u);
    // 18446744073709551615 is the largest 64-bit number, and one more must fail instead of
    // wrapping to 0. Likewise -1 must not be read as that largest number.
    for (std::string_view wrong : {"-1", "7x", "", "18446744073709551616", "seven"}) {
        std::string error;
        EXPECT_FALSE(parse({"--seed", wrong}, &error)) << wrong;
        EXPECT_NE(error.find("--seed"), std::string::npos) << error;
    }
    EXPECT_NE(HostOptions::usage("deckguard").find("--seed N"), std::string::npos);
}
