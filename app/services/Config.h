#pragma once

#include <string>
#include <string_view>

#include "app/core/ParamCollection.h"
#include "app/core/Singlton.h"
#include "app/core/conversions.h"

// The configuration switches: the pairs of "ini/config.xml", with the section of this platform
// overriding the common ones, and the defaults the launch sequence adds for absent keys.
class Config : public Singlton<Config> {
public:
    static constexpr std::string_view kPlatform = "android";
    static constexpr std::string_view kFile = "ini/config.xml";

    // "" when absent.
    std::string get(std::string_view key) const { return std::string(lookup(key)); }
    template <class T>
    T get(std::string_view key) const {
        return strTo<T>(lookup(key));
    }
    // The same without a copy, for code that reads every frame; "" when absent. Valid until the
    // value changes.
    std::string_view lookup(std::string_view key) const {
        const std::string* value = values_.find(key);
        return value ? std::string_view(*value) : std::string_view();
    }
    // Never overrides a value that is already set.
    void setDefaultValue(std::string_view key, std::string_view value) { values_.set(key, value, false); }
    const ParamCollection& values() const { return values_; }

    // Reads a configuration document: the root's child elements are name/value pairs, in document
    // order, then those of `platforms`/<platform>. A document that does not parse adds nothing and
    // gives false, with the reason in `why` when asked.
    bool read(std::string_view xml, std::string* why = nullptr);
    // Reads kFile through the resource search; a file that is missing, not a file, empty or not
    // XML leaves the defaults alone and says so in one log line.
    bool readFile();

protected:
    void onCreate() override;

private:
    ParamCollection values_;
};
