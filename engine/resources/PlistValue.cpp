/*
 * Holds a property-list value as a type tag plus the one payload that matches it. The static
 * builders set the tag and payload together, and each reader checks the tag before it touches the
 * union or a container, so a mismatch gives a fallback or a shared empty object. Dictionaries pass
 * through dict(), which leaves their keys strictly ascending; find() depends on that order, and
 * operator[] is built on find().
 */
#include "engine/resources/PlistValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

namespace engine {

namespace {
// Readers that return references fall back to these on a type mismatch. They outlive the calls, so
// no caller is handed a reference to a temporary.
const std::string kNoText;
const PlistValue::Array kNoItems;
const PlistValue::Dict kNoEntries;
const PlistValue kNone{};
}  // namespace

PlistValue PlistValue::string(std::string text) {
    PlistValue v;
    v.type_ = Type::String;
    v.text_ = std::move(text);
    return v;
}

PlistValue PlistValue::integer(std::int64_t value) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.integer_ = value;
    return v;
}

PlistValue PlistValue::real(double value) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = value;
    return v;
}

PlistValue PlistValue::boolean(bool value) {
    PlistValue v;
    v.type_ = Type::Boolean;
    v.boolean_ = value;
    return v;
}

// Builds through string() and then changes the tag, so the text sits in text_, where text() and
// toText() read it.
PlistValue PlistValue::date(std::string text) {
    PlistValue v = string(std::move(text));
    v.type_ = Type::Date;
    return v;
}

PlistValue PlistValue::data(std::string text) {
    PlistValue v = string(std::move(text));
    v.type_ = Type::Data;
    return v;
}

PlistValue PlistValue::array(Array items) {
    PlistValue v;
    v.type_ = Type::Array;
    v.items_ = std::move(items);
    return v;
}

PlistValue PlistValue::dict(Dict entries) {
    // Files written by tools usually have their keys in order already.
    bool ordered = std::adjacent_find(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
                       // The negated comparison also stops at equal neighbours, so a list with
                       // adjacent duplicates takes the sorting path and loses them there.
                       return !(a.key < b.key);
                   }) == entries.end();
    if (!ordered) {
        // Sorting positions rather than entries moves each entry once.
        std::vector<std::uint32_t> order(entries.size());
        std::iota(order.begin(), order.end(), 0u);
        // Stability matters: equal keys stay in file order, so the last of a run is the later one.
        // Keys b, a, b give the order 1, 0, 2; position 0 is then dropped because position 2 has
        // the same key, leaving entries 1 and 2.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return entries[a].key < entries[b].key; });
        Dict sorted;
        sorted.reserve(entries.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            // Of equal keys, the last in the file stays.
            if (i + 1 < order.size() && entries[order[i + 1]].key == entries[order[i]].key) continue;
            // An entry is compared only with the one after it, so nothing reads an entry once it
            // has been moved from.
            sorted.push_back(std::move(entries[order[i]]));
        }
        entries = std::move(sorted);
    }
    PlistValue v;
    v.type_ = Type::Dict;
    v.entries_ = std::move(entries);
    return v;
}

const std::string& PlistValue::text() const {
    return type_ == Type::String || type_ == Type::Date || type_ == Type::Data ? text_ : kNoText;
}

std::int64_t PlistValue::asInteger(std::int64_t fallback) const {
    switch (type_) {
        case Type::Integer:
            return integer_;
        case Type::Boolean:
            return boolean_ ? 1 : 0;
        case Type::Real:
            // Out-of-range reals would be undefined to convert.
            if (std::isfinite(real_) && std::fabs(real_) < 9.2e18) return std::int64_t(real_);
            // Reached by NaN, infinities and magnitudes of 9.2e18 or more. The int64 limit is
            // about 9.223e18, so the bound lies just inside it.
            return fallback;
        default:
            return fallback;
    }
}

double PlistValue::asReal(double fallback) const {
    switch (type_) {
        case Type::Real:
            return real_;
        case Type::Integer:
            return double(integer_);
        case Type::Boolean:
            return boolean_ ? 1 : 0;
        default:
            return fallback;
    }
}

// Any nonzero number is true, without truncation first: a real 0.5 is true here although
// asInteger() gives 0 for it.
bool PlistValue::asBoolean(bool fallback) const {
    switch (type_) {
        case Type::Boolean:
            return boolean_;
        case Type::Integer:
            return integer_ != 0;
        case Type::Real:
            return real_ != 0;
        default:
            return fallback;
    }
}

const PlistValue::Array& PlistValue::items() const {
    return type_ == Type::Array ? items_ : kNoItems;
}

const PlistValue::Dict& PlistValue::entries() const {
    return type_ == Type::Dict ? entries_ : kNoEntries;
}

// lower_bound gives the first key not less than the wanted one, which may be a different key or
// the end, hence the equality check. The pointer leads into entries_, so it is good only while
// this value stays alive and unchanged.
const PlistValue* PlistValue::find(std::string_view key) const {
    if (type_ != Type::Dict) return nullptr;
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, std::string_view k) { return e.key < k; });
    return it != entries_.end() && it->key == key ? &it->value : nullptr;
}

// A miss gives a reference to kNone, on which another lookup misses in the same way, so lookups
// can be chained without checking each level.
const PlistValue& PlistValue::operator[](std::string_view key) const {
    const PlistValue* value = find(key);
    return value ? *value : kNone;
}

std::size_t PlistValue::size() const {
    if (type_ == Type::Dict) return entries_.size();
    if (type_ == Type::Array) return items_.size();
    return 0;
}

// to_chars writes no terminator, so the length comes from result.ptr. The 32 bytes suffice: an
// int64 needs at most 20 characters and a shortest-form double at most 24.
std::string PlistValue::toText() const {
    char buffer[32];
    switch (type_) {
        case Type::String:
        case Type::Date:
        case Type::Data:
            return text_;
        case Type::Integer: {
            auto result = std::to_chars(buffer, buffer + sizeof buffer, integer_);
            return std::string(buffer, result.ptr);
        }
        case Type::Real: {
            auto result = std::to_chars(buffer, buffer + sizeof buffer, real_);
            return std::string(buffer, result.ptr);
        }
        case Type::Boolean:
            return boolean_ ? "true" : "false";
        default:
            return {};
    }
}

}  // namespace engine
