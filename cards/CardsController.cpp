#include "cards/CardsController.h"

#include <pugixml.hpp>

#include "app/core/conversions.h"
#include "engine/resources/FileUtils.h"
#include "framework/core/xmlLoader.h"

void CardsController::reload() {
    cards_.clear();
    pugi::xml_document document;
    std::string text = engine::FileUtils::shared().readText(kFile);
    if (!document.load_buffer(text.data(), text.size())) return;
    for (pugi::xml_node element : document.document_element().child("cards").children()) {
        Card card;
        card.type = Card::strToType(element.name());
        card.name = element.attribute("name").as_string();
        if (card.name.empty()) continue;
        card.parameters.parse(element.attribute("paramcollection").as_string());
        if (pugi::xml_node params = element.child("paramcollection"))
            xmlLoader::load_paramcollection(card.parameters, params);
        card.rarity = element.attribute("rarity").as_int(0);
        card.createByTap = strTo<bool>(element.attribute("createUnitByTap").as_string("no"));
        pugi::xml_attribute available = element.attribute("availabled");
        card.available = !available || strTo<bool>(available.as_string());
        pugi::xml_attribute target = element.attribute("target");
        card.target = target ? Card::strToTarget(target.as_string())
                             : (card.type == Card::tower ? Card::tower_place : Card::road);
        cards_.insert_or_assign(card.name, std::move(card));
    }
}

const Card* CardsController::getCard(std::string_view name) const {
    auto found = cards_.find(name);
    return found == cards_.end() ? nullptr : &found->second;
}

std::map<std::string, const Card*> CardsController::getCards(int typeMask) const {
    std::map<std::string, const Card*> result;
    for (const auto& [name, card] : cards_)
        if (card.type & typeMask) result.emplace(name, &card);
    return result;
}
