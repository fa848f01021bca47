/*
 * Turns a unit kind's name into a live unit. UnitFile::load parses the kind's own file, then
 * follows its "template" links from file to file, copying the attributes the element still lacks.
 * UnitFile::build hands the merged element to the scene loader, and Card::getUnit takes the same
 * path from a card's name. The element is a handle into the document of the same UnitFile, so it
 * is usable only while that object lives.
 */
#include "battle/units/UnitFile.h"

#include <set>

#include "app/core/Macros.h"
#include "app/core/logging.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitNames.h"
#include "cards/Card.h"
#include "engine/resources/FileUtils.h"
#include "framework/core/xmlLoader.h"

namespace {

pugi::xml_node firstElement(const pugi::xml_document& document) {
    return document.document_element().find_child(
        [](const pugi::xml_node& node) { return node.type() == pugi::node_element; });
}

bool parse(pugi::xml_document& document, const std::string& path) {
    std::string text = engine::FileUtils::shared().readText(path);
    return !text.empty() && document.load_buffer(text.data(), text.size());
}

}  // namespace

bool UnitFile::load(const std::string& name) {
    std::string path = unitFilePath(name);
    if (path.empty() || !parse(document_, path)) return false;
    element_ = firstElement(document_);
    if (!element_) return false;

    std::set<std::string> visited{path};
    for (int depth = 0; depth < kMaxTemplateDepth; ++depth) {
        pugi::xml_attribute link = element_.attribute("template");
        if (!link) break;
        std::string templatePath = Macros::parse(link.value());
        // Removed before the merge, so that a link of the template itself can be copied in and
        // followed on the next pass.
        element_.remove_attribute(link);
        if (!visited.insert(templatePath).second) {
            log_once("unit templates name each other; the chain stops at [%s]", templatePath.c_str());
            break;
        }
        pugi::xml_document templateDocument;
        if (!parse(templateDocument, templatePath)) break;
        // Only attributes are inherited, not child elements. With health 50 in the unit's file and
        // health 80, radius 20 in the template, the result is health 50, radius 20.
        for (pugi::xml_attribute attribute : firstElement(templateDocument).attributes())
            if (!element_.attribute(attribute.name()))
                element_.append_attribute(attribute.name()) = attribute.value();
    }
    // Leftover links past the depth limit must not reach the scene loader.
    element_.remove_attribute("template");
    return true;
}

IntrusivePtr<Unit> UnitFile::build(const std::string& name) {
    UnitFile file;
    if (!file.load(name)) return nullptr;
    IntrusivePtr<engine::Node> node = xmlLoader::load_node(file.element());
    // A description that builds some other kind of node gives null here.
    return IntrusivePtr<Unit>(dynamic_cast<Unit*>(node.get()));
}

IntrusivePtr<Unit> Card::getUnit() const {
    if (type != tower && type != hero && type != ability) return nullptr;
    IntrusivePtr<Unit> unit = UnitFile::build(name);
    if (unit) unit->setName(name);
    return unit;
}
