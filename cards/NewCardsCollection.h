#pragma once

#include <set>
#include <string>
#include <string_view>

#include "app/core/Singlton.h"

// The cards the player collected and has not looked at yet, and of those the hangar parts, kept
// in the user data as names each followed by "," ("new_cards", "new_hangar_cards"). Every change
// saves. Main thread only.
class NewCardsCollection : public Singlton<NewCardsCollection> {
public:
    static constexpr std::string_view kCardsKey = "new_cards";
    static constexpr std::string_view kHangarCardsKey = "new_hangar_cards";

    void load();
    void save();
    void addNewCard(std::string_view name);
    bool isCardNew(std::string_view name) const { return cards_.count(std::string(name)) != 0; }
    bool isHangarCardNew(std::string_view name) const { return hangarCards_.count(std::string(name)) != 0; }
    void newCardViewed(std::string_view name);
    void newHangarCardViewed(std::string_view name);
    void clearNewCards();
    void clearNewHangarCards();
    bool isNewCardsEmpty() const { return cards_.empty(); }
    bool isNewHangarCardsEmpty() const { return hangarCards_.empty(); }
    int getNewCardsCount() const { return int(cards_.size()); }
    int getNewHangarCardsCount() const { return int(hangarCards_.size()); }

protected:
    void onCreate() override { load(); }

private:
    std::set<std::string> cards_;
    std::set<std::string> hangarCards_;
};
