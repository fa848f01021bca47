#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/core/Singlton.h"

// The translated texts: every language pack named by "lang/lang.xml", one of them current. The
// current identifier also names the language's resource folder, which the search paths put first.
// Main thread only.
class Language : public Singlton<Language> {
public:
    static constexpr std::string_view kList = "lang/lang.xml";
    using Pack = std::map<std::string, std::string, std::less<>>;
    using Packs = std::map<std::string, std::shared_ptr<const Pack>, std::less<>>;

    // Reads the list and every pack it names (forgetting earlier ones), then selects the list's
    // "forced" language, or its "default" one when none is forced.
    void load();
    // An identifier without a loaded pack changes nothing.
    void set(std::string_view id);

    // The translation of a whole key; otherwise the text with each key between a pair of "#"
    // translated and the signs dropped. Without a current pack the text comes back as it is.
    std::string string(std::string_view text) const;
    // The same without allocating where it can: a whole key or a text without "#" comes back as a
    // view of the pack or of the text; otherwise the translation is built in `scratch`, whose
    // storage is reused from call to call. Valid until the pack, the text or `scratch` changes.
    std::string_view lookup(std::string_view text, std::string& scratch) const;

    // "" until a language is set.
    const std::string& current() const { return current_; }
    const Packs& packs() const { return packs_; }

protected:
    void onCreate() override { load(); }

private:
    // The text itself when the current pack lacks it.
    std::string_view translate(std::string_view key) const;

    Packs packs_;
    std::shared_ptr<const Pack> pack_;
    std::string current_;
};
