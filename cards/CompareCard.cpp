/*
 * Looks up both names in the shared catalogue for each comparison, so a map sorted this way needs
 * rarities to stay unchanged.
 */
#include "cards/CompareCard.h"

#include "cards/CardsController.h"

namespace {

int rarityOf(std::string_view name) {
    const Card* card = CardsController::shared().getCard(name);
    return card ? card->rarity : 0;
}

}  // namespace

bool CompareCard::operator()(std::string_view a, std::string_view b) const {
    int left = rarityOf(a);
    int right = rarityOf(b);
    if (left != right) return left < right;
    return a < b;
}
