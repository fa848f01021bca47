#pragma once

#include <map>
#include <string>
#include <string_view>

#include "app/core/Singlton.h"
#include "cards/Card.h"

// The card catalogue, read from "ini/cards/cards.xml" on first use: every card by name. A missing
// file gives an empty catalogue. Main thread only.
class CardsController : public Singlton<CardsController> {
public:
    static constexpr std::string_view kFile = "ini/cards/cards.xml";

    // Null when the catalogue has no such card.
    const Card* getCard(std::string_view name) const;
    // The cards whose type is in the mask, by name.
    std::map<std::string, const Card*> getCards(int typeMask) const;

    // Reads the catalogue again from the current content (tests and tools change the content).
    void reload();

protected:
    void onCreate() override { reload(); }

private:
    std::map<std::string, Card, std::less<>> cards_;
};
