#pragma once

#include <cstddef>
#include <string_view>

#include "framework/core/PropertyIdRanges.h"

// The loader's own properties, each written once: ROW(constant, name, identifier, value kind,
// node kinds). The loader's identifiers (xmlLoader::kPos, ...), the property registry and the content
// checks are all made from this list; a new property is one line here and its handler in the
// function of its node kind.
//
// Node kinds, in the order the loader tries them: Any (every node), Sprite, ProgressBar, Label,
// MenuItem, Slider, ScrollMenu, BlurLayer. ByName marks a property that the loader's table does
// not apply: a framework node kind takes it through its by-name handler.
#define DECKGUARD_LOADER_PROPERTIES(ROW)                                \
    ROW(Type, "type", 20, Text, Any)                                    \
    ROW(Pos, "pos", 21, Point, Any)                                     \
    ROW(X, "x", 22, Number, Any)                                        \
    ROW(Y, "y", 23, Number, Any)                                        \
    ROW(Scale, "scale", 24, Scale, Any)                                 \
    ROW(Rotation, "rotation", 25, Number, Any)                          \
    ROW(Strech, "strech", 26, Stretch, Any)                             \
    ROW(Size, "size", 27, Size, Any)                                    \
    ROW(Visible, "visible", 28, Bool, Any)                              \
    ROW(Z, "z", 29, Integer, Any)                                       \
    ROW(GlobalZOrder, "globalzorder", 30, Integer, Any)                 \
    ROW(Center, "center", 31, Point, Any)                               \
    ROW(Tag, "tag", 32, Integer, Any)                                   \
    ROW(CascadeColor, "cascadecolor", 33, Bool, Any)                    \
    ROW(CascadeOpacity, "cascadeopacity", 34, Bool, Any)                \
    ROW(Name, "name", 35, Text, Any)                                    \
    ROW(Image, "image", 36, Image, Sprite | ProgressBar | Slider)       \
    ROW(Blending, "blending", 37, Blend, Sprite | ProgressBar)          \
    ROW(TextureParameter, "textureparameter", 38, Text, Sprite)         \
    ROW(TextureRect, "texturerect", 39, Rect, Sprite)                   \
    ROW(Opacity, "opacity", 40, Integer, Any)                           \
    ROW(Color, "color", 41, Colour, Any)                                \
    ROW(Animation, "animation", 42, Action, Any)                        \
    ROW(ImageN, "imageN", 43, Image, MenuItem | Slider)                 \
    ROW(ImageS, "imageS", 44, Image, MenuItem | Slider)                 \
    ROW(ImageD, "imageD", 45, Image, MenuItem | Slider)                 \
    ROW(Text, "text", 46, Text, Label | MenuItem)                       \
    ROW(Font, "font", 47, Text, Label | MenuItem)                       \
    ROW(FontTTF, "fontttf", 49, Text, Label | MenuItem)                 \
    ROW(FontSize, "fontsize", 50, Integer, Label | MenuItem)            \
    ROW(TextWidth, "textwidth", 51, Number, Label)                      \
    ROW(TextAlign, "textalign", 52, Text, Label)                        \
    ROW(EnableShadow, "enableshadow", 53, Shadow, Label)                \
    ROW(DisableShadow, "disableshadow", 54, None, Label)                \
    ROW(EnableOutline, "enableoutline", 55, Outline, Label)             \
    ROW(DisableOutline, "disableoutline", 56, None, Label)              \
    ROW(EnableGlow, "enableglow", 57, Colour4, Label)                   \
    ROW(DisableGlow, "disableglow", 58, None, Label)                    \
    ROW(Callback, "callback", 59, Text, MenuItem | Slider)              \
    ROW(Enabled, "enabled", 60, Bool, MenuItem | Slider)                \
    ROW(ScaleEffect, "scale_effect", 61, Bool, MenuItem)                \
    ROW(Sound, "sound", 62, Text, MenuItem)                             \
    ROW(Cols, "cols", 65, Integer, ScrollMenu)                          \
    ROW(AlignStartPos, "alignstartpos", 66, Point, ScrollMenu)          \
    ROW(GridSize, "gridsize", 67, Size, ScrollMenu)                     \
    ROW(ScissorRect, "scissorrect", 68, Rect, ScrollMenu)               \
    ROW(ScissorEnabled, "scissorenabled", 69, Bool, ScrollMenu)         \
    ROW(ScrollEnabled, "scrollenabled", 70, Bool, ScrollMenu)           \
    ROW(AllowScrollByX, "allowscrollbyx", 71, Bool, ScrollMenu)         \
    ROW(AllowScrollByY, "allowscrollbyy", 72, Bool, ScrollMenu)         \
    ROW(MouseScrollEnabled, "mousescrollenabled", 73, Bool, ScrollMenu) \
    ROW(MouseScrollSpeed, "mousescrollspeed", 74, Number, ScrollMenu)   \
    ROW(ProgressType, "progresstype", 76, Text, ProgressBar)            \
    ROW(Percent, "percent", 77, Number, ProgressBar | Slider)           \
    ROW(Midpoint, "midpoint", 78, Point, ProgressBar)                   \
    ROW(BarChangeRate, "barchangerate", 79, Point, ProgressBar)         \
    ROW(UseBlur, "useblur", 80, Bool, BlurLayer)                        \
    ROW(ProgressImage, "progressimage", 82, Image, Slider)              \
    ROW(ShaderProgram, "shaderprogram", 83, Text, Any)                  \
    ROW(DispatchBackButton, "dispatchbackbutton", 98, Bool, ByName)     \
    ROW(ScaleIcons, "scale_icons", 99, Point, ByName)                   \
    ROW(Clear, "clear", 100, None, ByName)                              \
    ROW(Pair, "pair", 101, Text, ByName)

// What a property's value is written as, so that content checks can read it the way its handler
// will.
enum class PropertyValue {
    None,     // the value is not read
    Text,     // any text
    Number,   // a float, or a random range "a..b"
    Integer,  // an integer, or a random range
    Bool,     // "yes"/"no", "true"/"false", "1"/"0"
    Point,    // "XxY"
    Size,     // "WxH"
    Rect,     // "XxY,WxH"
    Colour,   // six hexadecimal digits
    Colour4,  // eight hexadecimal digits
    Blend,    // a blend function name
    Scale,    // a point, or one number for both axes
    Stretch,  // a stretch rule "WxH[:mode]"
    Image,    // an atlas frame or an image file
    Action,   // an action description
    Shadow,   // a parameter collection: color, offset, blurradius
    Outline,  // a parameter collection: color, width
};

// The node kinds a property applies to, as bits.
namespace PropertyKind {
enum Bits : unsigned {
    Any = 1u << 0,
    Sprite = 1u << 1,
    ProgressBar = 1u << 2,
    Label = 1u << 3,
    MenuItem = 1u << 4,
    Slider = 1u << 5,
    ScrollMenu = 1u << 6,
    BlurLayer = 1u << 7,
    ByName = 1u << 8,
};
}  // namespace PropertyKind

struct PropertyRow {
    const char* name;
    int id;
    PropertyValue value;
    unsigned kinds;
};

namespace property_table_detail {
// Declared here, so that the rows' short names win over classes of the same names.
using enum PropertyKind::Bits;
using enum PropertyValue;
#define DECKGUARD_PROPERTY_ROW(constant, name, id, value, kinds) PropertyRow{name, id, value, kinds},
inline constexpr PropertyRow kRows[] = {DECKGUARD_LOADER_PROPERTIES(DECKGUARD_PROPERTY_ROW)};
#undef DECKGUARD_PROPERTY_ROW
}  // namespace property_table_detail

// The rows, in the list's order.
inline constexpr const PropertyRow (&kLoaderProperties)[std::size(property_table_detail::kRows)] =
    property_table_detail::kRows;

// The row of an identifier; null when the loader's table has none.
const PropertyRow* findPropertyRow(int id);

namespace property_table_detail {
constexpr bool rowsAreBookedOnce() {
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        bool framework = false;  // in one of the framework's own ranges
        for (const PropertyIdRange& range : kPropertyIdRanges)
            if (kRows[i].id >= range.first && kRows[i].id <= range.last) framework = range.owner[0] == 'f';
        if (!framework) return false;
        if (kRows[i].id >= 128) return false;  // the row index's size
        for (std::size_t j = i + 1; j < std::size(kRows); ++j)
            if (kRows[i].id == kRows[j].id || std::string_view(kRows[i].name) == kRows[j].name) return false;
    }
    return true;
}
static_assert(rowsAreBookedOnce(), "a loader property outside the framework's ranges, or booked twice");
}  // namespace property_table_detail
