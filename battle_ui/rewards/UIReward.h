#pragma once

#include <string>

#include "app/core/IntrusivePtr.h"
#include "battle/score/Reward.h"
#include "engine/scene/Node.h"
#include "framework/core/NodeExt.h"

// The widget that shows one level reward: a number of crystals, fuel or tickets, or cards. Its
// description runs the events "open", "close" and "obtained".
class UIReward : public engine::Node, public NodeExt {
public:
    enum class Size : int { small = 0, big = 1 };

    // What a card reward shows; the card reward gives it, with its random choices resolved.
    struct CardView {
        std::string name;
        int rarity = 0;
        std::string type;
        int count = 0;
        bool randomName = false;
    };

    // Null without a reward, and for a reward that is neither a score nor a card view.
    static UIReward* create(Reward* reward, Size size);
    static UIReward* create(const CardView& card, Size size);
    bool init(Reward* reward, Size size);
    bool init(const CardView& card, Size size);
    // A description that names this type builds a widget without a reward.
    using engine::Node::init;
    engine::Node* as_node_pointer() override { return this; }

    Reward* getReward() const { return reward_.get(); }
    void obtained();
    void open();
    void close();

private:
    IntrusivePtr<Reward> reward_;
};
