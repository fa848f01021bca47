#pragma once

#include "battle/units/UnitCardSource.h"

// Units read their card from the card catalogue and its upgrade data: the player's highest level
// of the card, the parameters of each card level and the tracks the tower menu buys.
class CatalogueCardSource : public UnitCardSource {
public:
    bool knows(const std::string& card) const override;
    // The upgrade data is read again, so that edited unit and card files apply to the next unit.
    void reload() override;
    unsigned highestLevel(const std::string& card) const override;
    const std::vector<KeyValues>* cardLevels(const std::string& card) const override;
    std::vector<Track> tracks(const std::string& card) const override;
};
