/*
 * Turns the XML text of a scene file into a flat, depth-first list of node records and a timeline
 * of animations, tracks and events. The small parse functions convert one attribute text each and
 * report failure by their result; the Reader walks the document, logs what they refuse and carries
 * on. Nodes and timeline are read independently, so either may come first in the file, and the
 * node names in tracks and events are stored without checking that such a node exists.
 * StudioParser::parse wraps one Reader run and empties both outputs if it fails.
 */
#include "engine/studio/StudioParser.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Accepts the text only if all of it is one finite number, and leaves out untouched otherwise. "
// +1.5 " gives 1.5, while "1.5px" fails because parsing stops before the end. Blanks and the plus
// sign are removed first since std::from_chars takes neither.
bool parseFloat(std::string_view s, float& out) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float value = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // std::from_chars also reads "inf" and "nan"; isfinite keeps them out of positions, scales and
    // times.
    if (s.empty() || error != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// Same rules as parseFloat for whole numbers: "12.5" fails because parsing stops at the dot, and a
// number too large for int is reported as an error rather than wrapped.
bool parseInt(std::string_view s, int& out) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || error != std::errc() || end != s.data() + s.size()) return false;
    out = value;
    return true;
}

// "a,b,c": fills up to `max` numbers; the count, or -1 when malformed or longer.
int parseFloats(std::string_view s, float* out, int max) {
    int count = 0;
    while (true) {
        std::size_t comma = s.find(',');
        // The count is tested before out[count] is written, so a third number in a pair ends with
        // -1 instead of running past the array. An empty part fails too: "1," and "1,,2" are
        // malformed. Numbers before the bad one are already in out, so callers must not use it
        // after -1.
        if (count == max || !parseFloat(s.substr(0, comma), out[count])) return -1;
        ++count;
        if (comma == std::string_view::npos) return count;
        s.remove_prefix(comma + 1);
    }
}

// Needs exactly two numbers. They go through a local array so that out keeps its old value when
// the text is refused.
bool parseVec2(std::string_view s, Vec2& out) {
    float v[2];
    if (parseFloats(s, v, 2) != 2) return false;
    out = {v[0], v[1]};
    return true;
}

// One number for both axes, or "sx,sy".
bool parseScale(std::string_view s, Vec2& out) {
    float v[2];
    int count = parseFloats(s, v, 2);
    if (count < 1) return false;
    // "2" gives (2, 2) and "2,3" gives (2, 3).
    out = {v[0], count == 2 ? v[1] : v[0]};
    return true;
}

// The words are compared exactly, so "True" is refused.
bool parseBool(std::string_view s, bool& out) {
    s = trim(s);
    if (s == "true" || s == "1" || s == "yes") {
        out = true;
    } else if (s == "false" || s == "0" || s == "no") {
        out = false;
    } else {
        return false;
    }
    return true;
}

// The range is checked before rounding: 127.5 becomes 128, but 255.4 is refused although it would
// round to 255.
bool parseByte(std::string_view s, std::uint8_t& out) {
    float value = 0;
    if (!parseFloat(s, value) || value < 0 || value > 255) return false;
    out = std::uint8_t(std::lround(value));
    return true;
}

// "r,g,b" with 0..255 channels, or "#rrggbb".
bool parseColor(std::string_view s, Color3B& out) {
    s = trim(s);
    if (!s.empty() && s.front() == '#') {
        unsigned value = 0;
        auto [end, error] = std::from_chars(s.data() + 1, s.data() + s.size(), value, 16);
        // Length 7 means the mark and exactly six digits, so short forms such as "#fff" are
        // refused. The end test catches a character that is not a hexadecimal digit.
        if (s.size() != 7 || error != std::errc() || end != s.data() + s.size()) return false;
        // The casts keep the low eight bits of each shift. "#ff8000" gives 0xff, then 0xff80 cut
        // to 0x80, then 0x00, which is (255, 128, 0).
        out = {std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value)};
        return true;
    }
    float v[3];
    if (parseFloats(s, v, 3) != 3) return false;
    // Checked on the floats, because converting a value outside 0..255 to a byte would wrap it
    // into a different color.
    for (float c : v)
        if (c < 0 || c > 255) return false;
    out = {std::uint8_t(std::lround(v[0])), std::uint8_t(std::lround(v[1])), std::uint8_t(std::lround(v[2]))};
    return true;
}

// The name must match exactly, with no trimming or change of case. On false the caller's kind is
// unchanged.
bool parseKind(std::string_view s, StudioKind& out) {
    static constexpr std::pair<std::string_view, StudioKind> kKinds[] = {
        {"node", StudioKind::Node},     {"layer", StudioKind::Layer}, {"colorlayer", StudioKind::ColorLayer},
        {"sprite", StudioKind::Sprite}, {"text", StudioKind::Text},   {"button", StudioKind::Button},
    };
    for (const auto& [name, kind] : kKinds) {
        if (name == s) {
            out = kind;
            return true;
        }
    }
    return false;
}

// Maps the prop of a track to its property. The result decides how readKeyValue reads each key of
// that track.
bool parseProperty(std::string_view s, TrackProperty& out) {
    static constexpr std::pair<std::string_view, TrackProperty> kProperties[] = {
        {"pos", TrackProperty::Position},
        {"scale", TrackProperty::Scale},
        {"rotation", TrackProperty::Rotation},
        {"skew", TrackProperty::Skew},
        {"anchor", TrackProperty::Anchor},
        {"visible", TrackProperty::Visible},
        {"opacity", TrackProperty::Opacity},
        {"color", TrackProperty::Color},
        {"z", TrackProperty::Z},
        {"image", TrackProperty::Image},
    };
    for (const auto& [name, property] : kProperties) {
        if (name == s) {
            out = property;
            return true;
        }
    }
    return false;
}

// Fills the caller's nodes and timeline directly while it walks the document, so a failed read can
// leave them partly filled; parse clears them then. It keeps references and a view only, and all
// three must outlive it.
class Reader {
public:
    Reader(std::string_view source, std::vector<StudioNodeData>& nodes, TimelineData& timeline)
        : source_(source), nodes_(nodes), timeline_(timeline) {}

    bool read(std::string_view xml) {
        pugi::xml_document document;
        // Names and values read from here on point into this document, so they are usable only
        // until read returns.
        pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size());
        if (!result) {
            warn("not XML (%s at byte %td)", result.description(), result.offset);
            return false;
        }
        pugi::xml_node studio = document.child("studio");
        if (!studio) {
            warn("no <studio> element");
            return false;
        }
        // A missing version counts as 1, and a wrong or unreadable one is only logged.
        int version = 1;
        if (auto attribute = studio.attribute("version");
            attribute && (!parseInt(attribute.value(), version) || version != 1))
            warn("version \"%s\" is not 1; reading it as version 1", attribute.value());
        if (auto attribute = studio.attribute("fps"); attribute) {
            float fps = 0;
            // A refused fps leaves the frame rate that TimelineData starts with, which is also the
            // one the message prints.
            if (parseFloat(attribute.value(), fps) && fps > 0 && fps <= 1000)
                timeline_.frameRate = fps;
            else
                warn("fps \"%s\" is not in (0, 1000]; using %g", attribute.value(),
                     double(timeline_.frameRate));
        }
        bool haveTimeline = false;
        for (pugi::xml_node element : studio.children()) {
            if (element.type() != pugi::node_element) continue;
            std::string_view name = element.name();
            if (name == "node") {
                // Tests the list rather than a flag: a root dropped for its unknown kind adds
                // nothing, so a later <node> can still become the root.
                if (nodes_.empty())
                    readNode(element, 1);
                else
                    warn("a second root <node> is ignored");
            } else if (name == "timeline") {
                if (haveTimeline)
                    warn("a second <timeline> is ignored");
                else
                    readTimeline(element);
                // Set even if nothing in the element was usable, so unlike the root, a timeline
                // gets one chance.
                haveTimeline = true;
            } else {
                warn("unknown element <%s> ignored", element.name());
            }
        }
        if (nodes_.empty()) {
            warn("no usable root <node>");
            return false;
        }
        return true;
    }

private:
    // The format is argument 2 and the values start at 3 because the hidden this counts as the
    // first. A message longer than 511 characters is cut.
    __attribute__((format(printf, 2, 3))) void warn(const char* format, ...) {
        char line[512];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(line, sizeof line, format, arguments);
        va_end(arguments);
        // source_ is a view that need not end in a zero byte, hence the explicit length.
        Log::format("Studio", "%.*s: %s", int(source_.size()), source_.data(), line);
    }

    void badValue(const pugi::xml_attribute& attribute, const char* element) {
        warn("<%s %s=\"%s\">: bad value ignored", element, attribute.name(), attribute.value());
    }

    // Appends the element and then its children, so each subtree is one unbroken run in nodes_.
    // The builder depends on this order and on subtreeSize. The root has depth 1, and at the limit
    // the element is dropped with all below it.
    void readNode(pugi::xml_node element, int depth) {
        if (depth > StudioParser::kMaxDepth) {
            warn("nodes nested deeper than %d are ignored", StudioParser::kMaxDepth);
            return;
        }
        StudioKind kind = StudioKind::Node;
        // Decided before anything is appended, so a skipped element leaves no gap in the list and
        // its children are never visited.
        if (auto attribute = element.attribute("kind"); attribute && !parseKind(attribute.value(), kind)) {
            warn("unknown node kind \"%s\": the element and its children are skipped", attribute.value());
            return;
        }
        // The index is kept instead of a reference, because reading the children appends to nodes_
        // and may move its storage.
        std::size_t index = nodes_.size();
        nodes_.emplace_back();
        readNodeAttributes(element, nodes_[index]);
        nodes_[index].kind = kind;
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string_view(child.name()) == "node")
                readNode(child, depth + 1);
            else
                warn("unknown element <%s> inside <node> ignored", child.name());
        }
        // Counts the node itself and all its descendants. A node at index 1 with one child leaves
        // the list at 3 entries, so its size is 2; a leaf gets 1. It is never 0, which keeps the
        // builder's loop moving forward.
        nodes_[index].subtreeSize = std::uint32_t(nodes_.size() - index);
    }

    // Records each numeric or choice attribute together with a presence bit in fields. Text
    // attributes have no bit; the builder takes a non-empty string as present.
    void readNodeAttributes(pugi::xml_node element, StudioNodeData& node) {
        using F = StudioNodeData;
        for (pugi::xml_attribute attribute : element.attributes()) {
            std::string_view name = attribute.name();
            std::string_view value = attribute.value();
            bool ok = true;
            std::uint32_t field = 0;
            if (name == "kind") {
                // Already read by readNode; skipping it here avoids the warning for unknown names.
                continue;
            } else if (name == "name") {
                node.name = value;
            } else if (name == "reader") {
                node.reader = value;
            } else if (name == "image") {
                node.image = value;
            } else if (name == "pressed") {
                node.pressedImage = value;
            } else if (name == "disabled") {
                node.disabledImage = value;
            } else if (name == "text") {
                node.text = value;
            } else if (name == "font") {
                node.font = value;
            } else if (name == "title") {
                node.title = value;
            } else if (name == "onclick") {
                node.onClick = value;
            } else if (name == "tag") {
                // The comma runs both assignments: first ok, then the bit this attribute would
                // set. The same form is used for the other converted values, and the bit counts
                // only if ok is true.
                ok = parseInt(value, node.tag), field = F::kTag;
            } else if (name == "pos") {
                ok = parseVec2(value, node.position), field = F::kPosition;
            } else if (name == "anchor") {
                ok = parseVec2(value, node.anchor), field = F::kAnchor;
            } else if (name == "scale") {
                ok = parseScale(value, node.scale), field = F::kScale;
            } else if (name == "rotation") {
                ok = parseFloat(value, node.rotation), field = F::kRotation;
            } else if (name == "skew") {
                ok = parseVec2(value, node.skew), field = F::kSkew;
            } else if (name == "size") {
                Vec2 size;
                // Zero is a valid width or height; a negative one makes the attribute bad.
                ok = parseVec2(value, size) && size.x >= 0 && size.y >= 0, field = F::kSize;
                node.size = {size.x, size.y};
            } else if (name == "z") {
                ok = parseInt(value, node.z), field = F::kZ;
            } else if (name == "visible") {
                ok = parseBool(value, node.visible), field = F::kVisible;
            } else if (name == "enabled") {
                ok = parseBool(value, node.enabled), field = F::kEnabled;
            } else if (name == "cascade") {
                ok = parseBool(value, node.cascade), field = F::kCascade;
            } else if (name == "opacity") {
                ok = parseByte(value, node.opacity), field = F::kOpacity;
            } else if (name == "color") {
                ok = parseColor(value, node.color), field = F::kColor;
            } else if (name == "titlecolor") {
                ok = parseColor(value, node.titleColor), field = F::kTitleColor;
            } else if (name == "fontsize") {
                ok = parseFloat(value, node.fontSize) && node.fontSize > 0, field = F::kFontSize;
            } else if (name == "align") {
                field = F::kAlign;
                if (value == "left")
                    node.align = StudioAlign::Left;
                else if (value == "center")
                    node.align = StudioAlign::Center;
                else if (value == "right")
                    node.align = StudioAlign::Right;
                else
                    ok = false;
            } else {
                warn("<node> attribute \"%s\" is unknown; ignored", attribute.name());
                continue;
            }
            // After a bad value the bit stays clear, so the builder does not set that property
            // from it. Text attributes arrive with field 0, which changes nothing.
            if (ok)
                node.fields |= field;
            else
                badValue(attribute, "node");
        }
    }

    // Reads the settings first, then the children in file order, and finishes with the steps that
    // need all of them: the default duration, the cut of animations and the order of events.
    void readTimeline(pugi::xml_node element) {
        bool haveDuration = false;
        if (auto attribute = element.attribute("duration")) {
            haveDuration = parseInt(attribute.value(), timeline_.duration) && timeline_.duration >= 0;
            if (!haveDuration) {
                // parseInt may already have stored a negative number, so it is taken back before
                // the duration is derived below.
                timeline_.duration = 0;
                badValue(attribute, "timeline");
            }
        }
        if (auto attribute = element.attribute("speed")) {
            float speed = 1;
            // Speed 0 is accepted, unlike fps 0.
            if (parseFloat(attribute.value(), speed) && speed >= 0 && speed <= 1000)
                timeline_.speed = speed;
            else
                badValue(attribute, "timeline");
        }
        // Collects the highest frame used by the accepted animations, keys and events. Ignored
        // ones do not raise it.
        int lastFrame = 0;
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            std::string_view name = child.name();
            if (name == "animation") {
                readAnimation(child, lastFrame);
            } else if (name == "track") {
                readTrack(child, lastFrame);
            } else if (name == "event") {
                readEvent(child, lastFrame);
            } else {
                warn("unknown element <%s> inside <timeline> ignored", child.name());
            }
        }
        // Only a missing or bad duration is derived. An explicit one wins even when it is shorter
        // than the content, and an explicit 0 stays 0.
        if (!haveDuration) timeline_.duration = lastFrame;
        // Must follow the final duration. With duration 60, an animation from 70 to 90 becomes 60
        // to 60: moving from as well keeps it from exceeding to. With a derived duration nothing
        // is cut, since it covers each animation's end.
        for (auto& animation : timeline_.animations) {
            if (animation.to > timeline_.duration) {
                warn("animation \"%s\" ends after the timeline; cut at frame %d", animation.name.c_str(),
                     timeline_.duration);
                animation.to = timeline_.duration;
                animation.from = std::min(animation.from, animation.to);
            }
        }
        // The stable sort keeps events on the same frame in file order.
        std::stable_sort(
            timeline_.events.begin(), timeline_.events.end(),
            [](const TimelineEventData& a, const TimelineEventData& b) { return a.frame < b.frame; });
    }

    // Missing, malformed and negative numbers are all refused with one message. On false, frame
    // may hold a negative number, so callers drop the whole element.
    bool readFrame(pugi::xml_node element, const char* attributeName, int& frame) {
        pugi::xml_attribute attribute = element.attribute(attributeName);
        if (attribute && parseInt(attribute.value(), frame) && frame >= 0) return true;
        warn("<%s> without a frame number %s= is ignored", element.name(), attributeName);
        return false;
    }

    // Checks everything on a local value and stores it last, so a refused animation affects
    // neither the list nor lastFrame.
    void readAnimation(pugi::xml_node element, int& lastFrame) {
        TimelineAnimation animation;
        animation.name = element.attribute("name").value();
        if (animation.name.empty()) {
            warn("<animation> without a name is ignored");
            return;
        }
        if (!readFrame(element, "from", animation.from) || !readFrame(element, "to", animation.to)) return;
        // Equal frames pass, so an animation may cover a single frame.
        if (animation.from > animation.to) {
            warn("animation \"%s\" ends before it starts; ignored", animation.name.c_str());
            return;
        }
        // Names must be unique for lookups by name, and the first definition wins.
        if (timeline_.findAnimation(animation.name)) {
            warn("animation \"%s\" is defined twice; the first one is kept", animation.name.c_str());
            return;
        }
        lastFrame = std::max(lastFrame, animation.to);
        timeline_.animations.push_back(std::move(animation));
    }

    // The name is required, but an event without a node is kept with an empty node name.
    void readEvent(pugi::xml_node element, int& lastFrame) {
        TimelineEventData event;
        if (!readFrame(element, "f", event.frame)) return;
        event.name = element.attribute("name").value();
        event.node = element.attribute("node").value();
        if (event.name.empty()) {
            warn("<event> without a name is ignored");
            return;
        }
        lastFrame = std::max(lastFrame, event.frame);
        timeline_.events.push_back(std::move(event));
    }

    // Packs values of any property into the floats of the key: two for position, skew, anchor and
    // scale, three for color, one for the rest. The text follows the same rules as the matching
    // node attribute. The track is needed because image keys add to its image list.
    bool readKeyValue(TimelineTrack& track, std::string_view text, TimelineKey& key) {
        float* v = key.value;
        switch (track.property) {
            case TrackProperty::Position:
            case TrackProperty::Skew:
            case TrackProperty::Anchor:
                return parseFloats(text, v, 2) == 2;
            case TrackProperty::Scale:
                if (int count = parseFloats(text, v, 2); count >= 1) {
                    if (count == 1) v[1] = v[0];
                    return true;
                }
                return false;
            case TrackProperty::Rotation:
                return parseFloat(text, v[0]);
            case TrackProperty::Opacity: {
                std::uint8_t opacity = 0;
                if (!parseByte(text, opacity)) return false;
                // Stored as 0..255, not as a fraction; the color channels below use the same
                // scale.
                v[0] = opacity;
                return true;
            }
            case TrackProperty::Color: {
                Color3B color;
                if (!parseColor(text, color)) return false;
                v[0] = color.r, v[1] = color.g, v[2] = color.b;
                return true;
            }
            case TrackProperty::Visible: {
                bool visible = false;
                if (!parseBool(text, visible)) return false;
                v[0] = visible ? 1.f : 0.f;
                return true;
            }
            case TrackProperty::Z: {
                int z = 0;
                if (!parseInt(text, z)) return false;
                v[0] = float(z);
                return true;
            }
            case TrackProperty::Image: {
                // An image key holds an index into the track's own list, with each path stored
                // once. Keys a.png, b.png, a.png give 0, 1, 0 and two entries.
                auto found = std::find(track.images.begin(), track.images.end(), text);
                // Taken before the append, which may invalidate found. For a new path this is the
                // old length of the list, exactly where the path then lands.
                v[0] = float(found - track.images.begin());
                if (found == track.images.end()) track.images.emplace_back(text);
                return true;
            }
        }
        return false;
    }

    // The property is settled before any key is read, because the keys cannot be interpreted
    // without it. Bad keys are dropped one by one, and the track survives as long as one is left.
    void readTrack(pugi::xml_node element, int& lastFrame) {
        TimelineTrack track;
        track.node = element.attribute("node").value();
        pugi::xml_attribute property = element.attribute("prop");
        if (!parseProperty(property.value(), track.property)) {
            warn("<track node=\"%s\">: unknown prop \"%s\"; the track is ignored", track.node.c_str(),
                 property.value());
            return;
        }
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string_view(child.name()) != "key") {
                warn("unknown element <%s> inside <track> ignored", child.name());
                continue;
            }
            // One pass over the key's attributes: tracks hold most of a file's elements.
            pugi::xml_attribute frame, value, ease;
            for (pugi::xml_attribute attribute : child.attributes()) {
                std::string_view name = attribute.name();
                if (name == "f")
                    frame = attribute;
                else if (name == "v")
                    value = attribute;
                else if (name == "ease")
                    ease = attribute;
                else
                    warn("<key> attribute \"%s\" is unknown; ignored", attribute.name());
            }
            TimelineKey key;
            // The frame is checked before the value, so the message about a bad value can name the
            // frame, and an image key without a frame adds nothing to the image list.
            if (!frame || !parseInt(frame.value(), key.frame) || key.frame < 0) {
                warn("<key> without a frame number f= is ignored");
                continue;
            }
            if (!value || !readKeyValue(track, value.value(), key)) {
                warn("<track node=\"%s\" prop=\"%s\">: key at frame %d has a bad value \"%s\"; ignored",
                     track.node.c_str(), property.value(), key.frame, value.value());
                continue;
            }
            // A bad ease does not cost the key; it stays with the easing a new TimelineKey has.
            if (ease) {
                if (auto parsed = KeyEase::parse(ease.value()))
                    key.ease = *parsed;
                else
                    badValue(ease, "key");
            }
            // Reached only by accepted keys, so a dropped one cannot lengthen a derived duration.
            lastFrame = std::max(lastFrame, key.frame);
            track.keys.push_back(key);
        }
        if (track.keys.empty()) {
            warn("<track node=\"%s\" prop=\"%s\"> has no keys; ignored", track.node.c_str(),
                 property.value());
            return;
        }
        auto byFrame = [](const TimelineKey& a, const TimelineKey& b) { return a.frame < b.frame; };
        // Leaves the keys in ascending frame order whatever their order in the file. Keys on the
        // same frame are not merged and keep their file order; they also count as sorted, so they
        // alone do not cause a sort.
        if (!std::is_sorted(track.keys.begin(), track.keys.end(), byFrame))
            std::stable_sort(track.keys.begin(), track.keys.end(), byFrame);
        timeline_.tracks.push_back(std::move(track));
    }

    std::string_view source_;
    std::vector<StudioNodeData>& nodes_;
    TimelineData& timeline_;
};

}  // namespace

// Replaces whatever the caller passed in both outputs. On true, nodes holds at least the root at
// index 0.
bool StudioParser::parse(std::string_view xml, std::string_view source, std::vector<StudioNodeData>& nodes,
                         TimelineData& timeline) {
    nodes.clear();
    timeline = TimelineData{};
    Reader reader(source, nodes, timeline);
    if (reader.read(xml)) return true;
    // The Reader may have stored a timeline before it found that there is no usable root, so both
    // outputs are emptied again and a failed parse leaves no partial result.
    nodes.clear();
    timeline = TimelineData{};
    return false;
}

}  // namespace engine
