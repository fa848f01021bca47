/*
 * Keeps a table from lower-cased family names to font files, filled from XML and consulted by
 * name. Lookups and explicit mappings first pull in the default table, once, so a later mapping
 * replaces a table entry instead of being overwritten by it. An unmatched family gets the default
 * file, which a table may replace through its "default" attribute.
 */
#include "engine/resources/SystemFonts.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"

namespace engine {

namespace {
std::string lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}
}  // namespace

SystemFonts& SystemFonts::shared() {
    static SystemFonts fonts;
    return fonts;
}

bool SystemFonts::load(const std::string& path) {
    std::vector<std::uint8_t> bytes = FileUtils::shared().readBytes(path);
    pugi::xml_document document;
    if (bytes.empty() || !document.load_buffer(bytes.data(), bytes.size())) {
        Log::format("font", "cannot read system font table: [%s]", path.c_str());
        return false;
    }
    pugi::xml_node root = document.child("fonts");
    if (!root) return false;
    if (const char* fallback = root.attribute("default").as_string(); *fallback) defaultFile_ = fallback;
    for (pugi::xml_node family : root.children("family")) {
        std::string name = family.attribute("name").as_string(), file = family.attribute("file").as_string();
        if (!name.empty() && !file.empty()) files_[lower(name)] = file;
    }
    return true;
}

void SystemFonts::map(const std::string& family, const std::string& file) {
    loadDefaultTable();
    files_[lower(family)] = file;
}

std::string SystemFonts::fileFor(const std::string& family) {
    loadDefaultTable();
    auto it = files_.find(lower(family));
    return it == files_.end() ? defaultFile_ : it->second;
}

void SystemFonts::loadDefaultTable() {
    if (loaded_) return;
    // Set before the read, so a table that cannot be read is not tried again at each lookup.
    loaded_ = true;
    load(kTable);
}

}  // namespace engine
