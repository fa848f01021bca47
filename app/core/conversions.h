#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/Strech.h"
#include "engine/core/BlendFunc.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

// Text forms of the values that descriptions, the user data and the duel exchange. No conversion
// fails: unreadable text becomes 0, false, white, (0, 0) or the mode none.
//
// Numbers may be random ranges ("a..b"). Points may carry screen-relative prefixes ("frame:",
// "right:", "top:", "righttop:", "halfbottom:", "halftop:", "lefthalf:", "righthalf:") and an
// "add:" offset; those read the current design resolution.

template <class T>
T strTo(std::string_view text) = delete;
template <class T>
std::string toStr(const T& value) = delete;

// Decimal integers: leading white space, an optional sign, digits, a stop at the first other byte;
// values beyond the type's range are clamped; "" is 0. Unsigned types keep the bits of the signed
// reading, so every value survives a write and a read.
template <>
int strTo<int>(std::string_view text);
template <>
std::uint32_t strTo<std::uint32_t>(std::string_view text);
template <>
std::int64_t strTo<std::int64_t>(std::string_view text);
template <>
std::uint64_t strTo<std::uint64_t>(std::string_view text);
template <>
float strTo<float>(std::string_view text);
template <>
bool strTo<bool>(std::string_view text);
template <>
std::string strTo<std::string>(std::string_view text);
template <>
engine::Vec2 strTo<engine::Vec2>(std::string_view text);
template <>
engine::Size strTo<engine::Size>(std::string_view text);
template <>
engine::Rect strTo<engine::Rect>(std::string_view text);
template <>
engine::Color3B strTo<engine::Color3B>(std::string_view text);
template <>
engine::Color4B strTo<engine::Color4B>(std::string_view text);
template <>
engine::BlendFunc strTo<engine::BlendFunc>(std::string_view text);
template <>
Strech::Mode strTo<Strech::Mode>(std::string_view text);
template <>
Strech strTo<Strech>(std::string_view text);

int strToInt(std::string_view text);
// A number, or a random value in [a, b) for the range "a..b".
float strToFloat(std::string_view text);
// True for exactly "yes", "Yes", "true" and "True".
bool strToBool(std::string_view text);
engine::Vec2 strToPoint(std::string_view text);
engine::Size strToSize(std::string_view text);
// Origin and size joined by a comma.
engine::Rect strToRect(std::string_view text);
// Hexadecimal pairs "rrggbb"; "" is white; missing pairs read as 0.
engine::Color3B strToColor3B(std::string_view text);
// Hexadecimal pairs "rrggbbaa"; "" is opaque white; missing pairs read as 0.
engine::Color4B strToColor4B(std::string_view text);
// "additive", "disable", "alphapremultiplied", "alphanonpremultiplied"; anything else is "disable".
engine::BlendFunc strToBlendFunc(std::string_view text);
Strech::Mode strToStrechMode(std::string_view text);
// "size:mode[maxx:..,maxu:..,minx:..,miny:..,max:..,min:..]", every part optional.
Strech strToStrech(std::string_view text);

// Points from the peer, the server or a bot script: exactly number "x" number, both finite, with
// no prefixes, ranges or offsets (the only form `pointToStr` writes). Nothing for anything else.
std::optional<engine::Vec2> strToPointStrict(std::string_view text);

template <>
std::string toStr<int>(const int& value);
template <>
std::string toStr<std::uint32_t>(const std::uint32_t& value);
template <>
std::string toStr<std::int64_t>(const std::int64_t& value);
template <>
std::string toStr<std::uint64_t>(const std::uint64_t& value);
template <>
std::string toStr<float>(const float& value);
template <>
std::string toStr<bool>(const bool& value);
template <>
std::string toStr<std::string>(const std::string& value);
template <>
std::string toStr<engine::Vec2>(const engine::Vec2& value);
template <>
std::string toStr<engine::Size>(const engine::Size& value);
template <>
std::string toStr<engine::Rect>(const engine::Rect& value);
template <>
std::string toStr<engine::BlendFunc>(const engine::BlendFunc& value);

std::string intToStr(int value);
// Two decimals.
std::string floatToStr(float value);
// Six decimals.
std::string floatToStr2(float value);
std::string boolToStr(bool value);
// "2.00x-2.00"
std::string pointToStr(engine::Vec2 value);
std::string sizeToStr(engine::Size value);
std::string rectToStr(const engine::Rect& value);
// The four preset names; "" for any other function.
std::string blendFuncToStr(engine::BlendFunc value);
