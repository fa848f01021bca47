#pragma once

#include <string>
#include <string_view>

#include <rapidjson/document.h>

// JSON documents as compact text and back. Replies, snapshots and bot scripts come from outside, so
// reading never recurses and refuses nesting deeper than kMaxJsonDepth, which keeps every later
// walk over the document (writing included) within the stack.
constexpr int kMaxJsonDepth = 256;

// The whole text must be one JSON value. On failure the document is null and the result false.
bool parseJson(std::string_view text, rapidjson::Document& document);
// Empty when the value holds a number JSON cannot write (NaN or infinity), never a partial text.
std::string jsonToStr(const rapidjson::Value& value);
