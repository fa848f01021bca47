/*
 * Answers a unit's questions about its card from two shared stores, the card controller and the
 * unit upgrader. Nothing is cached here, so answers after reload() come from the fresh upgrade
 * data. A card that the store asked does not hold gives 0, null or an empty list.
 */
#include "battle/units/CatalogueCardSource.h"

#include <algorithm>

#include "cards/CardsController.h"
#include "cards/UnitUpgrader.h"

namespace {

unsigned stepCardLevel(const UnitUpgradeInfo::Parameters& step) {
    for (const auto& [key, value] : step)
        if (key == "cardlevel") return unsigned(std::max(0, std::atoi(value.c_str())));
    return 0;
}

}  // namespace

bool CatalogueCardSource::knows(const std::string& card) const {
    return CardsController::shared().getCard(card) && UnitUpgrader::shared().isExist(card);
}

void CatalogueCardSource::reload() {
    UnitUpgrader::shared().reload();
}

unsigned CatalogueCardSource::highestLevel(const std::string& card) const {
    const Card* found = CardsController::shared().getCard(card);
    return found ? unsigned(std::max(found->getMaxCollectedLevel(), 0)) : 0;
}

const std::vector<UnitCardSource::KeyValues>* CatalogueCardSource::cardLevels(const std::string& card) const {
    if (!UnitUpgrader::shared().isExist(card)) return nullptr;
    // Points into the upgrader's own data, so do not keep it across reload().
    return &UnitUpgrader::shared().getInfo(card).cardLevels;
}

std::vector<UnitCardSource::Track> CatalogueCardSource::tracks(const std::string& card) const {
    std::vector<Track> tracks;
    if (!UnitUpgrader::shared().isExist(card)) return tracks;
    for (const UnitUpgradeInfo::Info& info : UnitUpgrader::shared().getInfo(card).upgradeTracks) {
        Track track;
        // Steps and stepCardLevels run in parallel: index i in both is the same step.
        track.steps = info.steps;
        for (const UnitUpgradeInfo::Parameters& step : info.steps)
            track.stepCardLevels.push_back(stepCardLevel(step));
        tracks.push_back(std::move(track));
    }
    return tracks;
}
