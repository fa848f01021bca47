/*
 * Loads the language packs and translates texts with the current one. load reads the list, fills
 * packs_ and lets set choose; set makes pack_ share ownership of the chosen pack. lookup does the
 * translating, and string wraps it for callers who want a copy of their own.
 */
#include "app/services/Language.h"

#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PropertyList.h"

namespace {

std::shared_ptr<const Language::Pack> readPack(const char* file) {
    auto pack = std::make_shared<Language::Pack>();
    engine::PlistValue dictionary = engine::PropertyList::load(file);
    if (!dictionary.isDict()) engine::Log::format("language", "no string pack in \"%s\"", file);
    for (const engine::PlistValue::Entry& entry : dictionary.entries())
        pack->insert_or_assign(entry.key, entry.value.toText());
    return pack;
}

}  // namespace

void Language::load() {
    // Everything is cleared before the list is read, so an unreadable list leaves no current pack
    // and lookup then returns its texts unchanged.
    packs_.clear();
    pack_.reset();
    current_.clear();

    std::string list = engine::FileUtils::shared().readText(kList);
    pugi::xml_document document;
    if (!document.load_buffer(list.data(), list.size())) {
        engine::Log::format("language", "cannot read the language list \"%s\"", std::string(kList).c_str());
        return;
    }
    pugi::xml_node languages = document.document_element().child("languages");
    for (pugi::xml_node language : languages.children()) {
        if (language.type() != pugi::node_element) continue;
        // The first attribute carries both facts: its name is the identifier and its value the
        // pack file. An element with en="a.plist" loads "a.plist" as "en".
        pugi::xml_attribute declaration = language.first_attribute();
        if (!declaration) continue;
        packs_.insert_or_assign(declaration.name(), readPack(declaration.value()));
    }
    std::string_view forced = languages.attribute("forced").value();
    set(forced.empty() ? languages.attribute("default").value() : forced);
}

void Language::set(std::string_view id) {
    auto found = packs_.find(id);
    if (found == packs_.end()) return;
    pack_ = found->second;
    current_ = found->first;
}

// Needs a current pack; lookup checks pack_ before it gets here.
std::string_view Language::translate(std::string_view key) const {
    auto found = pack_->find(key);
    return found == pack_->end() ? key : std::string_view(found->second);
}

std::string Language::string(std::string_view text) const {
    std::string scratch;
    std::string_view translated = lookup(text, scratch);
    // Built in scratch: handed over without a second copy.
    if (translated.data() == scratch.data()) return scratch;
    return std::string(translated);
}

std::string_view Language::lookup(std::string_view text, std::string& scratch) const {
    if (!pack_) return text;
    // The whole text is tried first, so a key that contains "#" itself still matches.
    auto whole = pack_->find(text);
    if (whole != pack_->end()) return whole->second;
    if (text.find('#') == std::string_view::npos) return text;

    std::string& result = scratch;
    // The text must not be a view of scratch, since its characters would be lost here before they
    // are copied.
    result.clear();
    // Each turn consumes one pair. With "hi" translated as "Hello", "#hi# you #" first gives
    // "Hello" and leaves " you #"; the single sign has no partner, so the loop ends and the rest
    // is appended as it stands.
    for (;;) {
        std::size_t open = text.find('#');
        std::size_t close = open == std::string_view::npos ? open : text.find('#', open + 1);
        if (close == std::string_view::npos) break;
        result.append(text.substr(0, open));
        result.append(translate(text.substr(open + 1, close - open - 1)));
        text.remove_prefix(close + 1);
    }
    result.append(text);
    return result;
}
