#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One value of a property list. Dictionaries keep their entries sorted by key (a key given twice
// keeps its later value), so lookups are binary searches. Typed reads of the wrong type give the
// fallback; `None` is what absent or unreadable values read as.
class PlistValue {
public:
    enum class Type : std::uint8_t { None, String, Integer, Real, Boolean, Date, Data, Array, Dict };
    struct Entry;
    using Array = std::vector<PlistValue>;
    using Dict = std::vector<Entry>;

    PlistValue() = default;
    static PlistValue string(std::string text);
    static PlistValue integer(std::int64_t value);
    static PlistValue real(double value);
    static PlistValue boolean(bool value);
    // Date and data keep their text as written (ISO 8601, base64).
    static PlistValue date(std::string text);
    static PlistValue data(std::string text);
    static PlistValue array(Array items);
    // Sorts the entries; of equal keys the last one stays.
    static PlistValue dict(Dict entries);

    Type type() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    // The text of strings, dates and data; empty otherwise.
    const std::string& text() const;
    // Numbers and booleans convert among themselves (reals truncate toward zero).
    std::int64_t asInteger(std::int64_t fallback = 0) const;
    double asReal(double fallback = 0) const;
    bool asBoolean(bool fallback = false) const;
    const Array& items() const;
    const Dict& entries() const;

    // Null when this is not a dictionary or has no such key.
    const PlistValue* find(std::string_view key) const;
    // The value under key, or a None value.
    const PlistValue& operator[](std::string_view key) const;
    std::size_t size() const;

    // Strings as they are, integers in decimal, reals in their shortest exact form ("0.5", "3",
    // "1e+30"), booleans "true"/"false"; containers and None give "".
    std::string toText() const;

private:
    Type type_ = Type::None;
    union {
        std::int64_t integer_ = 0;
        double real_;
        bool boolean_;
    };
    std::string text_;
    Array items_;
    Dict entries_;
};

struct PlistValue::Entry {
    std::string key;
    PlistValue value;
};

}  // namespace engine
