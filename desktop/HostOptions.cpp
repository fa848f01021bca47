/*
 * Turns the command line into a HostOptions in one pass and stops at the first wrong argument with
 * a message for the user. Small parsers check one value each and answer with an empty optional,
 * which the loop turns into a message naming the flag. A repeated flag overwrites its earlier
 * value, except --tap, which adds to a list. The check that involves two flags comes after the
 * loop, so their order does not matter.
 */
#include "desktop/HostOptions.h"

#include <charconv>

namespace {

// A whole decimal number in min..max, nothing else.
std::optional<int> number(std::string_view text, int min, int max) {
    int value = 0;
    // from_chars skips no spaces, takes no plus sign and reports empty text and overflow as
    // errors. It stops quietly at the first foreign character, so the end is compared too: "12a"
    // reads as 12 and is then refused.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<int> positive(std::string_view text, int max) {
    return number(text, 1, max);
}

// Flags whose value is a text that must not be empty.
struct TextFlag {
    std::string_view flag;
    // A pointer to member lets a single branch of parse() store the text in whichever field the
    // table names.
    std::string HostOptions::*field;
    const char* expected;
};
constexpr TextFlag kTextFlags[] = {
    {"--screenshot", &HostOptions::screenshot, "a file name"},
    {"--resources", &HostOptions::resources, "a folder"},
    {"--scene", &HostOptions::scene, "a description file"},
};

const TextFlag* textFlag(std::string_view flag) {
    for (const TextFlag& entry : kTextFlags)
        if (entry.flag == flag) return &entry;
    return nullptr;
}

// A whole decimal number that fits 64 bits, nothing else.
std::optional<std::uint64_t> seedNumber(std::string_view text) {
    std::uint64_t value = 0;
    // With an unsigned type from_chars refuses a minus sign, so "-1" is an error and not a huge
    // seed.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "XxY@FRAME", the position in frame pixels.
std::optional<HostOptions::Tap> tapAt(std::string_view text, int maxSide, int maxFrames) {
    std::size_t x = text.find('x');
    std::size_t at = text.find('@');
    // In "683x384@30" x is 3 and at is 7, which gives the parts "683", "384" and "30". An '@'
    // before the 'x' must be refused here, because at - x - 1 would wrap round to a huge length.
    if (x == std::string_view::npos || at == std::string_view::npos || at < x) return std::nullopt;
    // Positions count from 0, so the last pixel of the largest side is maxSide - 1. The size asked
    // for with --size is not considered; it may still follow on the command line.
    auto left = number(text.substr(0, x), 0, maxSide - 1);
    auto top = number(text.substr(x + 1, at - x - 1), 0, maxSide - 1);
    auto frame = positive(text.substr(at + 1), maxFrames);
    if (!left || !top || !frame) return std::nullopt;
    return HostOptions::Tap{*left, *top, *frame};
}

std::optional<int> modeNumber(std::string_view text) {
    if (text == "normal") return 1;
    if (text == "hard") return 2;
    if (text == "survival") return 3;
    return std::nullopt;
}

}  // namespace

std::optional<HostOptions> HostOptions::parse(const std::vector<std::string_view>& arguments,
                                              std::string& error) {
    // Large enough for any screen, small enough that a frame buffer always fits in memory.
    constexpr int kMaxSide = 16384;
    constexpr int kMaxFrames = 100000000;
    constexpr int kMaxLevel = 100000;
    HostOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view flag = arguments[i];
        std::optional<std::string_view> inlineValue;
        // Splits at the first '=', so "--scene=a=b" gives "--scene" and "a=b". An argument without
        // the leading "--" stays whole, which leaves "-h=1" to be reported as unknown.
        if (std::size_t equals = flag.find('='); flag.starts_with("--") && equals != std::string_view::npos) {
            inlineValue = flag.substr(equals + 1);
            flag = flag.substr(0, equals);
        }
        // Advancing i keeps the loop from reading the value as a flag. The next argument is taken
        // whatever it looks like: "--screenshot --headless" names a file "--headless".
        auto value = [&]() -> std::optional<std::string_view> {
            if (inlineValue) return inlineValue;
            if (i + 1 < arguments.size()) return arguments[++i];
            error = std::string(flag) + " needs a value";
            return std::nullopt;
        };
        auto invalid = [&](std::string_view text, std::string_view expected) {
            error =
                std::string(flag) + " takes " + std::string(expected) + ", not \"" + std::string(text) + "\"";
            return std::nullopt;
        };
        auto switchFlag = [&](bool& field) -> bool {
            if (inlineValue) {
                error = std::string(flag) + " takes no value";
                return false;
            }
            field = true;
            return true;
        };

        if (flag == "--headless") {
            if (!switchFlag(options.headless)) return std::nullopt;
        } else if (flag == "--autoplay") {
            if (!switchFlag(options.autoplay)) return std::nullopt;
        } else if (flag == "--rewarded-video") {
            if (!switchFlag(options.rewardedVideo)) return std::nullopt;
        } else if (flag == "--demo") {
            if (!switchFlag(options.demo)) return std::nullopt;
        } else if (flag == "--watch") {
            if (!switchFlag(options.watch)) return std::nullopt;
        } else if (flag == "--help" || flag == "-h") {
            if (!switchFlag(options.help)) return std::nullopt;
        } else if (flag == "--frames") {
            auto text = value();
            if (!text) return std::nullopt;
            // Zero is refused, since 0 in the field means that no count was asked for.
            auto frames = positive(*text, kMaxFrames);
            if (!frames) return invalid(*text, "a number of frames of at least 1");
            options.frames = *frames;
        } else if (flag == "--level") {
            auto text = value();
            if (!text) return std::nullopt;
            auto level = positive(*text, kMaxLevel);
            if (!level) return invalid(*text, "a level number of at least 1");
            options.level = *level;
        } else if (flag == "--mode") {
            auto text = value();
            if (!text) return std::nullopt;
            auto mode = modeNumber(*text);
            if (!mode) return invalid(*text, "normal, hard or survival");
            options.mode = *mode;
        } else if (flag == "--seed") {
            auto text = value();
            if (!text) return std::nullopt;
            // The field is an optional, so a seed of 0 differs from no seed.
            options.seed = seedNumber(*text);
            if (!options.seed) return invalid(*text, "a whole number from 0 to 18446744073709551615");
        } else if (flag == "--size") {
            auto text = value();
            if (!text) return std::nullopt;
            // Splitting at the first 'x' leaves a further one in the height: "800x600x2" gives
            // "600x2", which positive() refuses.
            std::size_t x = text->find('x');
            auto width = x == std::string_view::npos ? std::nullopt : positive(text->substr(0, x), kMaxSide);
            auto height =
                x == std::string_view::npos ? std::nullopt : positive(text->substr(x + 1), kMaxSide);
            if (!width || !height) return invalid(*text, "WIDTHxHEIGHT in pixels, such as 1366x768");
            options.width = *width;
            options.height = *height;
        } else if (flag == "--tap") {
            auto text = value();
            if (!text) return std::nullopt;
            auto tap = tapAt(*text, kMaxSide, kMaxFrames);
            if (!tap) return invalid(*text, "XxY@FRAME, a pixel and a frame number, such as 683x384@30");
            options.taps.push_back(*tap);
        } else if (const TextFlag* named = textFlag(flag)) {
            auto text = value();
            if (!text) return std::nullopt;
            // An inline value can be empty, as in "--scene=", and an empty field would read as the
            // flag not being given.
            if (text->empty()) return invalid(*text, named->expected);
            options.*(named->field) = std::string(*text);
        } else {
            // value() has not run on this path, so i still points at the argument as typed,
            // including an inline value.
            error = "unknown option \"" + std::string(arguments[i]) + "\"";
            return std::nullopt;
        }
    }
    if (options.watch && options.scene.empty()) {
        error = "--watch needs --scene FILE";
        return std::nullopt;
    }
    return options;
}

// The defaults in the text, 120 frames and 1366x768, are written out and not taken from the
// constants, so both places must change together. A new flag needs a branch in parse() and a line
// here.
std::string HostOptions::usage(std::string_view program) {
    std::string name(program);
    return "Usage: " + name + R"( [options]
Runs Deckguard in a window, or offscreen where there is no display.

  --headless            draw offscreen, without a window
  --frames N            stop after N frames (headless runs default to 120)
  --screenshot FILE     save the last frame as a PNG
  --size WxH            frame size in pixels (default 1366x768)
  --resources DIR       the content folder (default: the repository's resources/)
  --level N             start at level N
  --mode MODE           normal, hard or survival
  --autoplay            let the game play itself
  --seed N              seed the game's random draws with N, so that a run repeats
                        exactly (default: from the time)
  --rewarded-video      pretend the player watches rewarded videos to the end
  --scene FILE          show a scene description (a path in the content, such as
                        ini/dialogs/cards.xml) in place of the first screen
  --watch               with --scene: build it again whenever a description file
                        changes, so saved edits show at once
  --tap XxY@N           press at pixel (X, Y) of the frame (from the top left) before
                        frame N and release before frame N+1; may be repeated
  --demo                show the engine demo scene instead of the game
  --help                show this text
)";
}
