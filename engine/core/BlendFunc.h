#pragma once

namespace engine {

// Source and destination factors, with the GL enum values so the renderer passes them through.
struct BlendFunc {
    enum Factor : unsigned {
        Zero = 0,
        One = 1,
        SrcColor = 0x0300,
        OneMinusSrcColor = 0x0301,
        SrcAlpha = 0x0302,
        OneMinusSrcAlpha = 0x0303,
        DstAlpha = 0x0304,
        OneMinusDstAlpha = 0x0305,
        DstColor = 0x0306,
        OneMinusDstColor = 0x0307,
    };
    unsigned src = One;
    unsigned dst = OneMinusSrcAlpha;

    constexpr bool operator==(const BlendFunc&) const = default;

    // The four standard presets.
    static constexpr BlendFunc disable() { return {One, Zero}; }
    static constexpr BlendFunc alphaPremultiplied() { return {One, OneMinusSrcAlpha}; }
    static constexpr BlendFunc alphaNonPremultiplied() { return {SrcAlpha, OneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {SrcAlpha, One}; }
};

}  // namespace engine
