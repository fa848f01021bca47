/*
 * Shows the battle's counters on a panel loaded from a description. Labels are looked up once
 * during setup; after that, observers on the shared score counter and on the board's wave
 * generator pass each new value to the method that updates its label. Gold, crystals and the
 * player's own survival score change through a timed text action, health is written at once and
 * pulses, and waves go through a format string. A label the description lacks stays null and its
 * updates are skipped.
 */
#include "battle_ui/panels/ScoreNode.h"

#include <algorithm>

#include "app/core/conversions.h"
#include "app/services/Config.h"
#include "app/services/ImageManager.h"
#include "battle/board/GameBoard.h"
#include "battle/level/GameMode.h"
#include "battle/score/ScoreCounter.h"
#include "battle_ui/layer/GameLayer.h"
#include "engine/actions/CurveEase.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "framework/core/ActionText.h"

namespace {

constexpr float kCountSeconds = 0.2f;
constexpr float kSurvivalCountSeconds = 1.0f;
constexpr float kPulseSeconds = 0.5f;
constexpr float kPulseScale = 1.5f;
constexpr const char* kInfinityImage = "icon_wave_inf.png";

}  // namespace

ScoreNode* ScoreNode::create(GameLayer* layer, const std::string& path) {
    auto node = make_intrusive<ScoreNode>();
    return node->init(layer, path) ? engine::autoreleased(std::move(node)) : nullptr;
}

bool ScoreNode::init(GameLayer* layer, const std::string& path) {
    if (!engine::Node::init()) return false;
    layer_ = layer;
    board_ = layer ? layer->getGameBoard() : nullptr;
    // A description's global z orders only within the panel, which draws in its place.
    setSortScope(true);
    // Must come before the lookups below, which search the children and parameters that the
    // description supplies.
    load(path);
    waves_ = findLabel("pathto_waves", "waves");
    crystals_ = findLabel("pathto_crystals", "crystals");
    health_ = findLabel("pathto_health", "health");
    gold_ = findLabel("pathto_gold", "gold");
    survivalScore_ = findLabel("pathto_survivalscore", "survivalscore");
    healthIcon_ = getChildByPath(getParamCollection().get("pathto_healthicon", "healthicon"));
    healthOpponent_ = findLabel("pathto_health_opponent", "health");
    goldOpponent_ = findLabel("pathto_gold_opponent", "gold");
    survivalScoreOpponent_ = findLabel("pathto_survivalscore_opponent", "survivalscore");
    healthIconOpponent_ =
        getChildByPath(getParamCollection().get("pathto_healthicon_opponent", "healthicon"));
    noInfinityFormat_ = !getParamCollection().isExist("waves_format_infinity");
    subscribe();
    // Crystals are read here once, while the other labels wait for a call from their observers.
    on_change_crystals(ScoreCounter::shared().getMoney(ScoreCounter::kCrystals));
    return true;
}

ScoreNode::~ScoreNode() {
    unsubscribe();
}

// Gives null both when the path leads nowhere and when the node there is not a label, so callers
// test the result before using it.
engine::Label* ScoreNode::findLabel(const std::string& parameter, const std::string& fallback) {
    return dynamic_cast<engine::Label*>(getChildByPath(getParamCollection().get(parameter, fallback)));
}

// One id, the panel's own, keys every observer, which lets unsubscribe find them again. A counter
// kind added here must also go into the list there, or its callback would outlive the panel.
void ScoreNode::subscribe() {
    ScoreCounter& counter = ScoreCounter::shared();
    auto id = std::int64_t(uniqueId());
    // The callbacks hold the panel by a plain pointer; the destructor takes every one back.
    counter.observer(ScoreCounter::kCrystals).add(id, [this](int value) { on_change_crystals(value); });
    counter.observer(ScoreCounter::kGold).add(id, [this](int value) { on_change_money(value, false); });
    counter.observer(ScoreCounter::kHealth).add(id, [this](int value) { on_change_lifes(value, false); });
    counter.observer(ScoreCounter::kGameScore).add(id, [this](int value) {
        updateSurvivalScore(value, false);
    });
    counter.observer(ScoreCounter::kOpponentGold).add(id, [this](int value) {
        on_change_money(value, true);
    });
    counter.observer(ScoreCounter::kOpponentHealth).add(id, [this](int value) {
        on_change_lifes(value, true);
    });
    counter.observer(ScoreCounter::kOpponentScore).add(id, [this](int value) {
        updateSurvivalScore(value, true);
    });
    if (board_)
        board_->getWaveGenerator().observer.add(
            id, [this](int current, int total) { updateWaves(current, total); });
    subscribed_ = true;
}

// The flag makes this harmless when setup stopped before subscribing, and on a second call.
void ScoreNode::unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    auto id = std::int64_t(uniqueId());
    for (int kind :
         {ScoreCounter::kCrystals, ScoreCounter::kGold, ScoreCounter::kHealth, ScoreCounter::kGameScore,
          ScoreCounter::kOpponentGold, ScoreCounter::kOpponentHealth, ScoreCounter::kOpponentScore})
        ScoreCounter::shared().observer(kind).remove(id);
    if (board_) board_->getWaveGenerator().observer.remove(id);
}

// Records the target, not the number on screen at the moment, and does so even without a label, so
// later comparisons see the latest value. A count still running is stopped by its tag first;
// otherwise two actions would write to the same label.
void ScoreNode::countTo(engine::Node* label, int value, int key) {
    shown_[key] = value;
    if (!label) return;
    label->stopActionByTag(kCountTag);
    engine::Action* count = ActionText::create(kCountSeconds, float(value), true);
    count->setTag(kCountTag);
    label->runAction(count);
}

// The comparison with the last target uses the raw value, and clamping comes after it. With 0
// shown, a value of -5 therefore passes the first test, becomes 0 and starts a count to 0. The
// tutorial check runs only when the amount has risen and is above kTutorialGold, so spending never
// triggers it.
void ScoreNode::on_change_money(int value, bool opponent) {
    int key = opponent ? ScoreCounter::kOpponentGold : ScoreCounter::kGold;
    int previous = shown_[key];
    if (value == previous) return;
    value = std::max(value, 0);
    countTo(opponent ? goldOpponent_ : gold_, value, key);
    if (value > previous && value > kTutorialGold && tutorialCheck_) tutorialCheck_();
}

void ScoreNode::on_change_crystals(int value) {
    if (value == shown_[ScoreCounter::kCrystals]) return;
    countTo(crystals_, std::max(value, 0), ScoreCounter::kCrystals);
}

// The text is set without counting, and negative health reads as "0 %". When the description's
// onPlayerDamaged event runs, it replaces the built-in pulse of label and icon.
void ScoreNode::on_change_lifes(int value, bool opponent) {
    engine::Label* label = opponent ? healthOpponent_ : health_;
    engine::Node* icon = opponent ? healthIconOpponent_ : healthIcon_;
    if (label) label->setString(toStr(std::max(value, 0)) + " %");
    if (runEvent("onPlayerDamaged")) return;
    pulse(label);
    pulse(icon);
}

// A node already pulsing is left alone, because its current scale would be taken for its resting
// one. Caught at 1.2 on the way from 1 to 1.5, it would settle at 1.2 and grow with each hit. Both
// halves last kPulseSeconds, so a pulse takes one second, and the easing covers the pair as a
// whole.
void ScoreNode::pulse(engine::Node* node) {
    if (!node || node->getActionByTag(kPulseTag)) return;
    float x = node->getScaleX(), y = node->getScaleY();
    engine::Action* pulse = engine::EaseBackInOut::create(
        engine::Sequence::create({engine::ScaleTo::create(kPulseSeconds, x * kPulseScale, y * kPulseScale),
                                  engine::ScaleTo::create(kPulseSeconds, x, y)}));
    pulse->setTag(kPulseTag);
    node->runAction(pulse);
}

// The opponent's score is written at once; the player's own counts for a second, and a newer value
// replaces the count in progress.
void ScoreNode::updateSurvivalScore(int value, bool opponent) {
    if (opponent) {
        if (survivalScoreOpponent_) survivalScoreOpponent_->setString(toStr(value));
        return;
    }
    if (!survivalScore_) return;
    survivalScore_->stopActionByTag(kSurvivalCountTag);
    engine::Action* count = ActionText::create(kSurvivalCountSeconds, float(value), true);
    count->setTag(kSurvivalCountTag);
    survivalScore_->runAction(count);
}

// Endless modes without an infinity format show a symbol instead of numbers: the picture if its
// file exists, else a turned digit in the label. Other cases fill a format, and an empty format
// leaves the label's text as it was. Without a board the mode counts as normal.
void ScoreNode::updateWaves(int current, int total) {
    int mode = board_ ? board_->getGameMode() : int(GameMode::normal);
    bool endless = mode == int(GameMode::survival) || mode == int(GameMode::multiplayer);
    if (endless && noInfinityFormat_) {
        std::string image = Config::shared().get("resourceGameSceneFolder") + kInfinityImage;
        auto* icon = dynamic_cast<engine::Sprite*>(getChildByName("waves_icon"));
        if (engine::FileUtils::shared().exists(image)) {
            if (waves_) waves_->setVisible(false);
            if (icon) {
                icon->setSpriteFrame(ImageManager::shared().frameOrImage(image));
                icon->setAnchorPoint({0.25f, 0.5f});
            }
        } else if (waves_) {
            // An 8 on its side reads as "endless".
            waves_->setString("8");
            waves_->setRotation(90);
            waves_->setAnchorPoint({0.2f, -0.3f});
        }
        return;
    }
    const ParamCollection& params = getParamCollection();
    std::string format = endless && !noInfinityFormat_ ? params.get("waves_format_infinity")
                                                       : params.get("waves_format", "%d/%d");
    if (waves_ && !format.empty()) waves_->setString(formatWaves(format, current, total));
}

// Only the first two "%d" are filled, current before total, and everything else is copied as it
// stands: "%d/%d" with 3 and 10 gives "3/10", and a third "%d" would stay in the text. The format
// comes from a description, and this way it can never ask for an argument that isn't there.
std::string ScoreNode::formatWaves(std::string_view format, int current, int total) {
    std::string text;
    int filled = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Near the end compare shortens its range, so a lone final "%" doesn't match and is
        // copied.
        if (filled < 2 && format.compare(i, 2, "%d") == 0) {
            text += toStr(filled++ == 0 ? current : total);
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

void ScoreNode::displayName(const std::string& name, bool opponent) {
    std::string key = opponent ? "pathto_nickname_opponent" : "pathto_nickname";
    // The parameter's name doubles as the default path, so a child named like the key is found
    // without any parameter.
    auto* label = dynamic_cast<engine::Label*>(getChildByPath(getParamCollection().get(key, key)));
    // A player's name is shown as written, never looked up as a text key.
    if (label) label->engine::Label::setString(name);
}

void ScoreNode::setVisibleSurvivalScore(bool visible) {
    runEvent(visible ? "show_survival" : "hide_survival");
}
