/*
 * Builds a map from card name to upgrade data out of two sources, the XML files of single units
 * and the shared card file. The reload method empties the map and fills it in two passes; entry
 * creates a record on first use, so both passes write into the same one. Lookups by isExist and
 * getInfo add nothing to the map.
 */
#include "cards/UnitUpgrader.h"

#include <stdexcept>

#include "cards/CardsController.h"
#include "engine/resources/FileUtils.h"

namespace {

pugi::xml_document readDocument(const std::string& path) {
    pugi::xml_document document;
    if (!engine::FileUtils::shared().exists(path)) return document;
    std::string text = engine::FileUtils::shared().readText(path);
    // A failed parse can leave a partial tree, so it is dropped; callers then see an empty
    // document, whose child lookups give null nodes.
    if (!document.load_buffer(text.data(), text.size())) document.reset();
    return document;
}

// A unit file holds its unit as the root's first element; the tracks may also sit on the root.
pugi::xml_node upgradesOf(const pugi::xml_document& document) {
    pugi::xml_node root = document.document_element();
    if (pugi::xml_node tracks = root.child("upgrades")) return tracks;
    return root.find_child([](pugi::xml_node node) { return node.type() == pugi::node_element; })
        .child("upgrades");
}

}  // namespace

void UnitUpgrader::reload() {
    // Drops the map's hold on the old records, so references from an earlier getInfo may dangle.
    infos_.clear();
    const int units = Card::tower | Card::hero | Card::ability;
    for (const auto& [name, card] : CardsController::shared().getCards(units)) {
        pugi::xml_document unit = readDocument("ini/units/" + name + ".xml");
        // Made before the tracks are looked for, so a card without them still exists.
        UnitUpgradeInfo& info = entry(name);
        if (pugi::xml_node tracks = upgradesOf(unit)) info.loadUnitUpgrades(tracks);
    }
    pugi::xml_document cards = readDocument(std::string(CardsController::kFile));
    for (pugi::xml_node card : cards.document_element().child("cards").children()) {
        if (card.type() != pugi::node_element) continue;
        std::string name = card.attribute("name").as_string();
        UnitUpgradeInfo& info = entry(name);
        if (pugi::xml_node levels = card.child("cardlevels")) info.loadCardLevels(levels);
    }
}

bool UnitUpgrader::isExist(std::string_view name) const {
    return infos_.find(name) != infos_.end();
}

UnitUpgradeInfo& UnitUpgrader::getInfo(std::string_view name) {
    auto found = infos_.find(name);
    if (found == infos_.end()) throw std::out_of_range("no upgrade data for the card " + std::string(name));
    return *found->second;
}

UnitUpgradeInfo& UnitUpgrader::entry(const std::string& name) {
    IntrusivePtr<UnitUpgradeInfo>& info = infos_[name];
    if (!info) info = make_intrusive<UnitUpgradeInfo>();
    return *info;
}
