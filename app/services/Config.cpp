#include "app/services/Config.h"

#include <pugixml.hpp>

#include "engine/resources/FileUtils.h"

namespace {

void readPairs(ParamCollection& values, const pugi::xml_node& section) {
    for (pugi::xml_node element = section.first_child(); element; element = element.next_sibling()) {
        if (element.type() != pugi::node_element) continue;
        values.set(element.name(), element.text().get(), true);
    }
}

}  // namespace

void Config::onCreate() {
    read(engine::FileUtils::shared().readText(kFile));
}

void Config::read(std::string_view xml) {
    pugi::xml_document document;
    if (!document.load_buffer(xml.data(), xml.size())) return;
    pugi::xml_node root = document.document_element();
    readPairs(values_, root);
    readPairs(values_, root.child("platforms").child(std::string(kPlatform).c_str()));
}
