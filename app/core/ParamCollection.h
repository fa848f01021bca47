#pragma once

#include <map>
#include <string>
#include <string_view>

// A string-keyed collection of strings in byte-wise key order, with a one-line text form used in XML
// attributes: "key:value,key2,key3:value" (a comma inside a value is written as the byte 0x01).
class ParamCollection {
public:
    using Map = std::map<std::string, std::string, std::less<>>;

    ParamCollection() = default;
    explicit ParamCollection(std::string_view text) { parse(text); }

    // Adds the pairs of a text form, macro-expanding each value, replacing existing keys.
    void parse(std::string_view text);
    // The text form, pairs in key order.
    std::string string() const;

    std::string get(std::string_view key, std::string_view defaultValue = {}) const;
    // Absent key: inserted with the macro-expanded value. Present key: replaced by the value exactly
    // as passed when `replace`, else left alone.
    void set(std::string_view key, std::string_view value, bool replace = true);
    bool isExist(std::string_view key) const { return values_.find(key) != values_.end(); }
    void erase(std::string_view key);
    void clear() { values_.clear(); }
    void tolog() const {}

    bool empty() const { return values_.empty(); }
    std::size_t size() const { return values_.size(); }
    Map::const_iterator begin() const { return values_.begin(); }
    Map::const_iterator end() const { return values_.end(); }
    // Null when absent; lets hot paths read without copying.
    const std::string* find(std::string_view key) const;

    bool operator==(const ParamCollection&) const = default;

private:
    Map values_;
};
