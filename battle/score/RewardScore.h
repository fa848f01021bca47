#pragma once

#include <string>

#include "battle/score/Reward.h"

// A number of one money kind: "count", and "score" ("crystall" crystals, "fuel", "ticket").
class RewardScore : public Reward {
public:
    int type() const override { return score; }
    // Adds the count to the kind, saved.
    void obtain() override;
    void load(pugi::xml_node element) override;

    int getKind() const { return kind_; }
    int getCount() const { return count_; }
    // "crystall", "fuel" or "ticket"; "" for other kinds.
    std::string getScoreName() const;

private:
    int kind_ = 0;
    int count_ = 0;
};
