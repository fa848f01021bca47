#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "app/core/IntrusivePtr.h"
#include "engine/scene/Node.h"
#include "framework/core/NodeExt.h"

class GameBoard;
class GameLayer;
namespace engine {
class Label;
class Sprite;
}  // namespace engine

// The battle's counter panel: waves, gold, crystals, health and the survival score (and the duel
// opponent's copies), kept up to date by observing the score counter and the board's waves. It
// never changes a value itself.
class ScoreNode : public engine::Node, public NodeExt {
public:
    // Tags of the counting actions, so a new count replaces a running one.
    static constexpr int kCountTag = 1;
    static constexpr int kSurvivalCountTag = 291;
    static constexpr int kPulseTag = 18;
    // Gold above this, rising, asks the battle layer for its tutorial check.
    static constexpr int kTutorialGold = 50;

    static ScoreNode* create(GameLayer* layer, const std::string& path);
    bool init(GameLayer* layer, const std::string& path);
    ~ScoreNode() override;
    engine::Node* as_node_pointer() override { return this; }

    void displayName(const std::string& name, bool opponent);
    void setVisibleSurvivalScore(bool visible);
    // What runs when gold rises above kTutorialGold (the battle layer's tutorial check).
    void setTutorialCheck(std::function<void()> check) { tutorialCheck_ = std::move(check); }

    void on_change_money(int value, bool opponent);
    void on_change_crystals(int value);
    void on_change_lifes(int value, bool opponent);
    void updateSurvivalScore(int value, bool opponent);
    void updateWaves(int current, int total);

    // The format with its first "%d" replaced by current and its second by total; nothing else
    // in it is read, so any other "%" sequence shows as written.
    static std::string formatWaves(std::string_view format, int current, int total);

private:
    engine::Label* findLabel(const std::string& parameter, const std::string& fallback);
    void countTo(engine::Node* label, int value, int key);
    void pulse(engine::Node* node);
    void subscribe();
    void unsubscribe();

    GameLayer* layer_ = nullptr;
    // Kept for the wave subscription, which must be undone on this board.
    IntrusivePtr<GameBoard> board_;
    std::map<int, int> shown_;
    engine::Label* waves_ = nullptr;
    engine::Label* crystals_ = nullptr;
    engine::Label* health_ = nullptr;
    engine::Label* gold_ = nullptr;
    engine::Label* survivalScore_ = nullptr;
    engine::Node* healthIcon_ = nullptr;
    engine::Label* healthOpponent_ = nullptr;
    engine::Label* goldOpponent_ = nullptr;
    engine::Label* survivalScoreOpponent_ = nullptr;
    engine::Node* healthIconOpponent_ = nullptr;
    bool noInfinityFormat_ = true;
    bool subscribed_ = false;
    std::function<void()> tutorialCheck_;
};
