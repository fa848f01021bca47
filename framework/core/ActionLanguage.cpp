/*
 * Builds engine actions from text such as "Sequence[MoveBy[1,10,0],Hide[]]", and sprite animations
 * from lists of frame names. parse() cleans the text once; parseClean() then finds the name in a
 * sorted table, splits the arguments and hands them to a builder, which comes back to parseClean()
 * for nested actions. Animate leads into the second half, where frameNames() expands a description
 * and frameAnimation() collects the frames and caches the result. Failure is a null pointer all
 * the way up, and the pieces passed around are views that are valid only while the cleaned text
 * lives.
 */
#include "framework/core/ActionLanguage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "engine/actions/Animate.h"
#include "engine/actions/AnimationCache.h"
#include "engine/actions/Blink.h"
#include "engine/actions/CurveEase.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBezier.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RateEase.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/SkewBy.h"
#include "engine/actions/SkewTo.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintBy.h"
#include "engine/actions/TintTo.h"
#include "engine/resources/SpriteFrame.h"
#include "framework/core/ActionText.h"
#include "framework/core/LoaderProblems.h"
#include "framework/core/NearestName.h"
#include "framework/core/loader_services.h"

namespace {

using ActionPtr = IntrusivePtr<engine::Action>;

// Declared ahead because Arguments and parseClean() call each other.
IntrusivePtr<engine::Action> parseClean(std::string_view text, int depth);

// The arguments of one description, as views into the cleaned text.
class Arguments {
public:
    Arguments(std::vector<std::string_view> pieces, int depth) : pieces_(std::move(pieces)), depth_(depth) {}

    std::size_t size() const { return pieces_.size(); }
    std::string_view text(std::size_t i) const { return pieces_[i]; }

    // False when the argument is missing or is no number.
    bool number(std::size_t i, float& out) const {
        if (i >= pieces_.size() || !looksNumeric(pieces_[i])) return false;
        out = strToFloat(pieces_[i]);
        return true;
    }
    bool integer(std::size_t i, int& out) const {
        if (i >= pieces_.size() || !looksNumeric(pieces_[i])) return false;
        out = strToInt(pieces_[i]);
        return true;
    }
    // Reads consecutive arguments from left to right and stops at the first that fails, leaving
    // the later outputs unset; callers may use them only after true.
    template <class... Floats>
    bool numbers(std::size_t first, Floats&... out) const {
        std::size_t i = first;
        return (number(i++, out) && ...);
    }
    // A missing argument and one that does not parse both give null. The depth grows by one here,
    // which is what bounds the recursion.
    ActionPtr action(std::size_t i) const {
        return i < pieces_.size() ? parseClean(pieces_[i], depth_ + 1) : nullptr;
    }
    // A nested action that runs for a known time (what easings and repeats wrap).
    IntrusivePtr<engine::FiniteTimeAction> finite(std::size_t i) const {
        ActionPtr a = action(i);
        return IntrusivePtr<engine::FiniteTimeAction>(dynamic_cast<engine::FiniteTimeAction*>(a.get()));
    }
    // Null also when the nested action parses but is not an ActionInterval; the easing builders
    // then fail as a whole.
    IntrusivePtr<engine::ActionInterval> interval(std::size_t i) const {
        ActionPtr a = action(i);
        return IntrusivePtr<engine::ActionInterval>(dynamic_cast<engine::ActionInterval*>(a.get()));
    }
    // Every argument as a nested action, for Sequence and Spawn (the containers skip nulls).
    std::vector<ActionPtr> actions() const {
        std::vector<ActionPtr> all;
        all.reserve(pieces_.size());
        // A piece that fails keeps its place as a null. An empty pair of brackets still counts as
        // one piece, so the list is never empty.
        for (std::size_t i = 0; i < pieces_.size(); ++i) all.push_back(action(i));
        return all;
    }

private:
    // What the number conversion reads as a number: a sign, then a digit or a point and a digit.
    static bool looksNumeric(std::string_view text) {
        std::size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        if (i < text.size() && text[i] >= '0' && text[i] <= '9') return true;
        return i + 1 < text.size() && text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9';
    }

    std::vector<std::string_view> pieces_;
    int depth_;
};

template <class T>
ActionPtr own(T* action) {
    return ActionPtr(action);
}

// Drops the fraction, so 127.9 gives 127; values outside 0..255 go to the nearest end.
std::uint8_t toByte(float value) {
    return std::uint8_t(std::clamp(value, 0.f, 255.f));
}
// Tint changes can be negative, so the range is that of a signed 16-bit number: -40000 becomes
// -32768.
std::int16_t toShort(float value) {
    return std::int16_t(std::clamp(value, -32768.f, 32767.f));
}

template <class Container>
ActionPtr container(const Arguments& args) {
    // Holds the references while create() reads the raw pointers, which own nothing.
    std::vector<ActionPtr> held = args.actions();
    std::vector<engine::Action*> raw;
    raw.reserve(held.size());
    for (const ActionPtr& a : held) raw.push_back(a.get());
    return own(Container::create(raw));
}

template <class T>
ActionPtr durationOnly(const Arguments& args) {
    float d;
    return args.number(0, d) ? own(T::create(d)) : nullptr;
}

template <class T>
ActionPtr durationAndPair(const Arguments& args) {
    float d, x, y;
    return args.numbers(0, d, x, y) ? own(T::create(d, x, y)) : nullptr;
}

// Reads the same three numbers as durationAndPair(), for actions whose create() takes a vector.
template <class T>
ActionPtr durationAndPoint(const Arguments& args) {
    float d, x, y;
    return args.numbers(0, d, x, y) ? own(T::create(d, engine::Vec2{x, y})) : nullptr;
}

template <class T>
ActionPtr durationAndAngle(const Arguments& args) {
    float d, angle;
    return args.numbers(0, d, angle) ? own(T::create(d, angle)) : nullptr;
}

// Arguments are duration, x, y, height and count: "JumpBy[1,100,0,50,3]" gives 1, (100, 0), 50 and
// 3.
template <class T>
ActionPtr jump(const Arguments& args) {
    float d, x, y, height;
    int jumps;
    if (!args.numbers(0, d, x, y, height) || !args.integer(4, jumps)) return nullptr;
    return own(T::create(d, engine::Vec2{x, y}, height, jumps));
}

// The wrapped action comes first and the rate second, as in "EaseIn[MoveBy[1,10,0],2]".
template <class T>
ActionPtr rateEase(const Arguments& args) {
    auto inner = args.interval(0);
    float rate;
    if (!inner || !args.number(1, rate)) return nullptr;
    return own(T::create(inner.get(), rate));
}

template <class T>
ActionPtr curveEase(const Arguments& args) {
    auto inner = args.interval(0);
    return inner ? own(T::create(inner.get())) : nullptr;
}

// Arguments are ignored, but the brackets are not optional: parseClean() takes "Hide[]" and
// rejects "Hide".
template <class T>
ActionPtr instant(const Arguments&) {
    return own(T::create());
}

ActionPtr blink(const Arguments& args) {
    float d;
    int times;
    return args.number(0, d) && args.integer(1, times) ? own(engine::Blink::create(d, times)) : nullptr;
}

ActionPtr fadeTo(const Arguments& args) {
    float d, opacity;
    return args.numbers(0, d, opacity) ? own(engine::FadeTo::create(d, toByte(opacity))) : nullptr;
}

ActionPtr tintTo(const Arguments& args) {
    float d, r, g, b;
    if (!args.numbers(0, d, r, g, b)) return nullptr;
    return own(engine::TintTo::create(d, toByte(r), toByte(g), toByte(b)));
}

ActionPtr tintBy(const Arguments& args) {
    float d, r, g, b;
    if (!args.numbers(0, d, r, g, b)) return nullptr;
    return own(engine::TintBy::create(d, toShort(r), toShort(g), toShort(b)));
}

ActionPtr repeatForever(const Arguments& args) {
    auto inner = args.finite(0);
    return inner ? own(engine::RepeatForever::create(inner.get())) : nullptr;
}

// A count of -1 therefore becomes 4294967295 repetitions.
ActionPtr repeat(const Arguments& args) {
    auto inner = args.finite(0);
    int times;
    if (!inner || !args.integer(1, times)) return nullptr;
    // The unsigned conversion keeps the bits of the signed reading.
    return own(engine::Repeat::create(inner.get(), std::uint32_t(times)));
}

// The four curve numbers follow the wrapped action, at positions 1 to 4.
ActionPtr bezier(const Arguments& args) {
    auto inner = args.interval(0);
    float p0, p1, p2, p3;
    if (!inner || !args.numbers(1, p0, p1, p2, p3)) return nullptr;
    return own(engine::EaseBezier::create(inner.get(), p0, p1, p2, p3));
}

// The frame list has to be one argument, so a list with commas needs its own brackets, as in
// "Animate[0.5,[frames:a.png,b.png]]"; frameNames() allows for that leading bracket.
ActionPtr animate(const Arguments& args) {
    float d;
    if (!args.number(0, d) || args.size() < 2) return nullptr;
    IntrusivePtr<engine::Animation> animation = ActionLanguage::frameAnimation(args.text(1), d);
    if (!animation) return nullptr;
    // The animation also sits in the cache, so each action gets its own clone.
    return own(engine::Animate::create(animation->clone()));
}

ActionPtr text(const Arguments& args) {
    float d, to;
    if (!args.numbers(0, d, to) || args.size() < 4) return nullptr;
    // The two texts are copied because the views end with the parse. Blanks in them were already
    // removed by parse().
    return own(ActionText::create(d, to, true, std::string(args.text(2)), std::string(args.text(3))));
}

// Pairs a name with the function that reads its arguments, so a new action needs one table line
// and, at most, one builder.
struct Entry {
    std::string_view name;
    ActionPtr (*build)(const Arguments&);
};

// Sorted by name for the binary search.
constexpr auto kEntries = [] {
    // The size is written out, so it changes with the list. One too many leaves an empty name at
    // the end, which breaks the order and fails the assertion below; one too few does not compile.
    std::array<Entry, 39> entries{{
        {"Animate", animate},
        {"BackIn", curveEase<engine::EaseBackIn>},
        {"BackInOut", curveEase<engine::EaseBackInOut>},
        {"BackOut", curveEase<engine::EaseBackOut>},
        {"Bezier", bezier},
        {"Blink", blink},
        {"BounceIn", curveEase<engine::EaseBounceIn>},
        {"BounceInOut", curveEase<engine::EaseBounceInOut>},
        {"BounceOut", curveEase<engine::EaseBounceOut>},
        {"DelayTime", durationOnly<engine::DelayTime>},
        {"EaseIn", rateEase<engine::EaseIn>},
        {"EaseInOut", rateEase<engine::EaseInOut>},
        {"EaseOut", rateEase<engine::EaseOut>},
        {"FadeIn", durationOnly<engine::FadeIn>},
        {"FadeOut", durationOnly<engine::FadeOut>},
        {"FadeTo", fadeTo},
        {"Hide", instant<engine::Hide>},
        {"JumpBy", jump<engine::JumpBy>},
        {"JumpTo", jump<engine::JumpTo>},
        {"MoveBy", durationAndPoint<engine::MoveBy>},
        {"MoveTo", durationAndPoint<engine::MoveTo>},
        {"RemoveSelf", instant<engine::RemoveSelf>},
        {"Repeat", repeat},
        {"RepeatForever", repeatForever},
        {"RotateBy", durationAndAngle<engine::RotateBy>},
        {"RotateTo", durationAndAngle<engine::RotateTo>},
        {"ScaleBy", durationAndPair<engine::ScaleBy>},
        {"ScaleTo", durationAndPair<engine::ScaleTo>},
        {"Sequence", container<engine::Sequence>},
        {"Show", instant<engine::Show>},
        {"SineIn", curveEase<engine::EaseSineIn>},
        {"SineInOut", curveEase<engine::EaseSineInOut>},
        {"SineOut", curveEase<engine::EaseSineOut>},
        {"SkewBy", durationAndPair<engine::SkewBy>},
        {"SkewTo", durationAndPair<engine::SkewTo>},
        {"Spawn", container<engine::Spawn>},
        {"Text", text},
        {"TintBy", tintBy},
        {"TintTo", tintTo},
    }};
    return entries;
}();
// An entry out of order could be missed by the binary search at run time; this turns it into a
// compile error. The order is by character code, so upper case sorts before lower case.
static_assert(std::is_sorted(kEntries.begin(), kEntries.end(),
                             [](const Entry& a, const Entry& b) { return a.name < b.name; }));

// The text between the first "[" and its matching "]" (or the end, when it has none), split at the
// commas outside brackets; the piece after the last comma is always kept.
std::vector<std::string_view> splitArguments(std::string_view text, std::size_t open) {
    std::vector<std::string_view> pieces;
    int level = 0;
    std::size_t start = open + 1;
    std::size_t i = start;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '[') {
            ++level;
        } else if (c == ']') {
            // At level 0 this bracket closes the argument list itself; deeper ones belong to
            // nested actions.
            if (level == 0) break;
            --level;
        } else if (c == ',' && level == 0) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.push_back(text.substr(start, i - start));
    return pieces;
}

// Parses one action from text without blanks; depth is 0 for the outermost. Text nested too
// deeply, without a bracket or with nothing before it gives null without a report.
ActionPtr parseClean(std::string_view text, int depth) {
    if (depth >= ActionLanguage::kMaxNesting) return nullptr;
    std::size_t open = text.find('[');
    if (open == std::string_view::npos || open == 0) return nullptr;
    std::string_view name = text.substr(0, open);
    auto found = std::lower_bound(kEntries.begin(), kEntries.end(), name,
                                  [](const Entry& e, std::string_view n) { return e.name < n; });
    // The search gives the first name not less than the wanted one, so equality still has to be
    // checked. Names are case-sensitive.
    if (found == kEntries.end() || found->name != name) {
        // The list of candidates is built only when someone collects problems.
        if (LoaderProblems::active()) {
            std::vector<std::string_view> names;
            for (const Entry& entry : kEntries) names.push_back(entry.name);
            LoaderProblems::report("no action is named \"" + std::string(name) + "\"" +
                                   didYouMean(name, names));
        }
        return nullptr;
    }
    return found->build(Arguments(splitArguments(text, open), depth));
}

// Pieces between commas; like `split`, a comma at the very end gives no empty last piece.
template <class Visit>
void forEachPiece(std::string_view text, Visit visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        // Without another comma find() gives npos, which the minimum turns into the end of the
        // text.
        std::size_t end = std::min(text.find(',', start), text.size());
        visit(text.substr(start, end - start));
        start = end + 1;
    }
}

// Removes one bracket at most, the partner of the one that may open a whole description.
std::string_view dropClosingBracket(std::string_view text) {
    if (!text.empty() && text.back() == ']') text.remove_suffix(1);
    return text;
}

// printf's "%0*d": zeros after the sign up to the width.
void appendPadded(std::string& out, long long value, std::size_t width) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
    std::size_t length = std::size_t(end - digits) + (value < 0 ? 1 : 0);
    if (value < 0) out += '-';
    if (width > length) out.append(width - length, '0');
    out.append(digits, end);
}

// Expands a pattern and its index ranges: "hero_.png,1:10" gives hero_01.png to hero_10.png, the
// number going before the extension. Names without a known sprite frame are left out, so gaps in a
// range do no harm.
void indexedNames(std::string_view list, std::string_view folder, std::vector<std::string>& names) {
    std::string_view pattern;
    std::vector<std::pair<std::string_view, std::string_view>> ranges;
    bool first = true;
    forEachPiece(list, [&](std::string_view piece) {
        if (first) {
            pattern = piece;
            first = false;
            return;
        }
        std::size_t colon = piece.find(':');
        // A single index counts as a range from itself to itself.
        if (colon == std::string_view::npos)
            ranges.emplace_back(piece, piece);
        else
            ranges.emplace_back(piece.substr(0, colon), piece.substr(colon + 1));
    });
    std::size_t width = 0;
    // The longest bound as written sets the padding for all ranges: "1:3" with "10:12" gives 01,
    // 02, 03, 10, 11, 12, and writing "001" forces three digits.
    for (const auto& [from, to] : ranges) width = std::max({width, from.size(), to.size()});

    std::size_t dot = pattern.rfind('.');
    // Without a dot, substr() takes the whole pattern and the number goes at its end.
    std::string_view base = pattern.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view{} : pattern.substr(dot);
    std::string name;
    for (const auto& [fromText, toText] : ranges) {
        long long from = strToInt(fromText);
        long long to = strToInt(toText);
        // Ranges may run down: "5:3" gives 5, 4, 3.
        long long step = from <= to ? 1 : -1;
        for (long long i = from;; i += step) {
            name.assign(folder);
            name += base;
            appendPadded(name, i, width);
            name += extension;
            if (findSpriteFrame(name)) names.push_back(name);
            // Tested after the name is made, so both ends are included and equal bounds give one
            // pass.
            if (i == to) break;
        }
    }
}

}  // namespace

// Blanks go from the whole text, names and text arguments included, so later steps need not skip
// any.
IntrusivePtr<engine::Action> ActionLanguage::parse(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') clean += c;
    // Expansion comes after the cleaning, so blanks that a macro brings in stay.
    if (clean.find("##") != std::string::npos) clean = Macros::parse(clean);
    // The views made from here on point into clean, so nothing may keep them after this call.
    return parseClean(clean, 0);
}

// For "[folder:ui/,frames:a.png,b.png]" this gives "ui/a.png" and "ui/b.png". The folder is put in
// front exactly as written, without adding a slash. A description with neither "frames:" nor
// "indexes:" gives an empty list.
std::vector<std::string> ActionLanguage::frameNames(std::string_view description) {
    std::vector<std::string> names;
    std::string_view folder;
    std::string_view rest = description;
    std::size_t at = description.find("folder:");
    // Position 1 allows for an opening bracket. When the word is absent find() gives npos, far
    // above 1, so one test covers both.
    if (at <= 1) {
        std::size_t start = at + 7;
        std::size_t comma = description.find(',', start);
        folder = description.substr(start, comma == std::string_view::npos ? comma : comma - start);
        rest = comma == std::string_view::npos ? std::string_view{} : description.substr(comma + 1);
    }
    // Listed frames win over indexes. Their names are passed on unchecked, since frameAnimation()
    // can still load them as images.
    if (std::size_t frames = rest.find("frames:"); frames != std::string_view::npos) {
        std::string_view list = dropClosingBracket(frames <= 1 ? rest.substr(frames + 7) : rest);
        forEachPiece(list, [&](std::string_view piece) {
            std::string name(folder);
            name += piece;
            names.push_back(std::move(name));
        });
    } else if (std::size_t indexes = rest.find("indexes:"); indexes != std::string_view::npos) {
        indexedNames(dropClosingBracket(rest.substr(indexes + 8)), folder, names);
    }
    return names;
}

IntrusivePtr<engine::Animation> ActionLanguage::frameAnimation(std::string_view description, float duration) {
    engine::AnimationCache& cache = engine::AnimationCache::instance();
    // The description text alone is the key; the duration matters only when the animation is first
    // built.
    if (engine::Animation* cached = cache.getAnimation(description)) return cached;

    std::vector<IntrusivePtr<engine::SpriteFrame>> frames;
    for (const std::string& name : frameNames(description)) {
        // Known sprite frames come first, then a separate image; a name that yields neither is
        // skipped.
        if (engine::SpriteFrame* frame = findSpriteFrame(name))
            frames.emplace_back(frame);
        else if (IntrusivePtr<engine::SpriteFrame> image = loadImageFrame(name))
            frames.push_back(std::move(image));
    }
    // Nothing is cached in this case, so a later call tries again.
    if (frames.empty()) return nullptr;
    // Shares the duration among the frames found: 0.6 seconds with 3 of 4 names found gives 0.2
    // each. It has to come before frames is moved away below.
    float delay = duration / float(frames.size());
    IntrusivePtr<engine::Animation> animation(engine::Animation::create(std::move(frames), delay, 1));
    cache.addAnimation(animation.get(), std::string(description));
    return animation;
}
