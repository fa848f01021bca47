/*
 * Fills values_ with name/value pairs from XML text. Creation runs readFile, which finds the file,
 * hands its text to read and logs one line on failure; read can also be called with a text
 * directly. Parsing comes before anything is stored, so a document that fails leaves the values as
 * they were.
 */
#include "app/services/Config.h"

#include <string>

#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"

namespace {

constexpr const char* kTag = "config";

void readPairs(ParamCollection& values, const pugi::xml_node& section) {
    for (pugi::xml_node element = section.first_child(); element; element = element.next_sibling()) {
        if (element.type() != pugi::node_element) continue;
        values.set(element.name(), element.text().get(), true);
    }
}

std::string problem(std::string_view xml, const pugi::xml_parse_result& parsed) {
    // Blank text is told apart first, because the parser would report it as an error too and the
    // log line would be less clear.
    if (xml.find_first_not_of(" \t\r\n") == std::string_view::npos) return "is empty";
    return "is not XML (" + std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset) +
           ")";
}

}  // namespace

void Config::onCreate() {
    readFile();
}

bool Config::readFile() {
    const std::string name(kFile);
    const engine::FileUtils& files = engine::FileUtils::shared();
    // The lookup finds regular files only, so a folder of that name reads as none.
    if (files.fullPath(name).empty()) {
        engine::Log::format(kTag, "%s is missing or not a file; only the defaults apply", name.c_str());
        return false;
    }
    std::string why;
    if (read(files.readText(name), &why)) return true;
    engine::Log::format(kTag, "%s %s; only the defaults apply", name.c_str(), why.c_str());
    return false;
}

bool Config::read(std::string_view xml, std::string* why) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        if (why) *why = problem(xml, parsed);
        return false;
    }
    pugi::xml_node root = document.document_element();
    // The `platforms` element is itself a child of the root, so this pass stores a pair under that
    // name as well.
    readPairs(values_, root);
    // Runs second so that its values replace the common ones. Without such a section the node is
    // null and the loop in readPairs does nothing.
    readPairs(values_, root.child("platforms").child(std::string(kPlatform).c_str()));
    return true;
}
