#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/studio/KeyEase.h"

namespace engine {

// The parsed content of an editor scene file: plain values, built once and shared by every node
// tree and timeline made from the file. See engine/studio/README.md for the text format.

enum class StudioKind : std::uint8_t { Node, Layer, ColorLayer, Sprite, Text, Button };

enum class StudioAlign : std::uint8_t { Left, Center, Right };

struct StudioNodeData {
    // Which optional properties the file sets; the others keep the class defaults.
    enum Field : std::uint32_t {
        kPosition = 1u << 0,
        kAnchor = 1u << 1,
        kScale = 1u << 2,
        kRotation = 1u << 3,
        kSkew = 1u << 4,
        kSize = 1u << 5,
        kZ = 1u << 6,
        kVisible = 1u << 7,
        kOpacity = 1u << 8,
        kColor = 1u << 9,
        kTag = 1u << 10,
        kFontSize = 1u << 11,
        kAlign = 1u << 12,
        kEnabled = 1u << 13,
        kTitleColor = 1u << 14,
        kCascade = 1u << 15,
    };

    bool has(Field field) const { return (fields & field) != 0; }

    StudioKind kind = StudioKind::Node;
    StudioAlign align = StudioAlign::Center;
    std::uint8_t opacity = 255;
    bool visible = true;
    bool enabled = true;
    bool cascade = true;  // opacity cascades to the children unless the file says otherwise
    std::uint32_t fields = 0;
    // Nodes are stored in pre-order: the children of node i start at i + 1, and the node after
    // its last descendant is at i + subtreeSize.
    std::uint32_t subtreeSize = 1;
    Vec2 position;
    Vec2 anchor;
    Vec2 scale{1, 1};
    Vec2 skew;
    float rotation = 0;
    Size size;
    int z = 0;
    int tag = 0;
    float fontSize = 0;
    Color3B color;
    Color3B titleColor;
    std::string name;
    std::string reader;
    std::string image;
    std::string pressedImage;
    std::string disabledImage;
    std::string text;
    std::string font;
    std::string title;
    std::string onClick;
};

enum class TrackProperty : std::uint8_t {
    Position,
    Scale,
    Rotation,
    Skew,
    Anchor,
    Visible,
    Opacity,
    Color,
    Z,
    Image
};

struct TimelineKey {
    int frame = 0;
    KeyEase ease;  // from this key to the next
    // Up to three numbers (x, y; r, g, b; one value); for images the index into the track's images.
    float value[3] = {0, 0, 0};
};

struct TimelineTrack {
    std::string node;  // path of names from the root; "" is the root
    TrackProperty property = TrackProperty::Position;
    std::vector<TimelineKey> keys;  // ascending frames
    std::vector<std::string> images;
};

struct TimelineEventData {
    int frame = 0;
    std::string name;
    std::string node;  // path from the root; "" is the root
};

struct TimelineAnimation {
    std::string name;
    int from = 0;
    int to = 0;
};

struct TimelineData {
    float frameRate = 60;
    float speed = 1;
    int duration = 0;  // the last frame
    std::vector<TimelineAnimation> animations;
    std::vector<TimelineTrack> tracks;
    std::vector<TimelineEventData> events;  // ascending frames, file order within a frame

    const TimelineAnimation* findAnimation(std::string_view name) const {
        for (const auto& animation : animations)
            if (animation.name == name) return &animation;
        return nullptr;
    }
};

}  // namespace engine
