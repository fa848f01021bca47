/*
 * Plays a battle from a step that the scheduler runs once a second. Each step closes an open deck
 * selection and then advances a small state machine: wait until the running scene has a GameLayer,
 * play until its board is finished, note the result, then call the callback once. While playing, a
 * step may tap the wave icon and tries to build at most one tower. The static held_ owns the
 * player and instance_ is a plain pointer to the same object, so the two are set and cleared
 * together.
 */
#include "battle_ui/layer/AutoPlayer.h"

#include <cstdlib>
#include <vector>

#include "battle/board/GameBoard.h"
#include "battle/score/ScoreCounter.h"
#include "battle_ui/deck/DeckSelector.h"
#include "battle_ui/interface/GameInterface.h"
#include "battle_ui/interface/WaveIcon.h"
#include "battle_ui/layer/GameLayer.h"
#include "battle_ui/places/TowerPlace.h"
#include "battle_ui/scene/GameScene.h"
#include "cards/Card.h"
#include "cards/CardsController.h"
#include "engine/runtime/Director.h"

namespace {

constexpr const char* kStepKey = "AutoPlayer::step";

engine::Scheduler& scheduler() {
    return engine::Director::instance().getScheduler();
}

}  // namespace

AutoPlayer* AutoPlayer::start(float timeScale, Finished finished) {
    // The earlier player has to be unscheduled while held_ still points at it, because its
    // scheduled step captures a raw pointer.
    stop();
    held_ = make_intrusive<AutoPlayer>();
    instance_ = held_.get();
    instance_->timeScale_ = timeScale;
    instance_->finished_ = std::move(finished);
    AutoPlayer* player = instance_;
    scheduler().schedule(
        player, kStepKey, [player](float) { player->step(); }, 1.0f);
    return player;
}

void AutoPlayer::stop() {
    if (!held_) return;
    // The player is the scheduler's key for this step, so this comes before held_ lets go of it.
    scheduler().unschedule(held_.get(), kStepKey);
    instance_ = nullptr;
    held_ = nullptr;
}

AutoPlayer::~AutoPlayer() {
    // An older player that dies late must not clear the pointer to its successor.
    if (instance_ == this) instance_ = nullptr;
}

GameLayer* AutoPlayer::findLayer() const {
    auto* scene = dynamic_cast<GameScene*>(engine::Director::instance().getRunningScene());
    return scene ? scene->getGameLayer() : nullptr;
}

void AutoPlayer::step() {
    // The deck selector or the finished callback may call stop(), which drops held_; this
    // reference keeps the object alive until the step returns.
    IntrusivePtr<AutoPlayer> hold(this);
    scheduler().setTimeScale(timeScale_);
    // The deck as it is: a deck selection, whenever it opens, is closed with "start".
    if (auto* scene = dynamic_cast<GameScene*>(engine::Director::instance().getRunningScene()))
        if (DeckSelector* selector = scene->getDeckSelector()) selector->start();
    switch (state_) {
        case State::selectLevel:
            // Without a world map the launch has already opened the level.
            state_ = State::waitLoading;
            break;
        case State::waitLoading:
            if (findLayer()) state_ = State::play;
            break;
        case State::play:
            if (GameLayer* layer = findLayer()) play(layer);
            break;
        case State::victory:
            if (ScoreCounter::shared().getMoney(ScoreCounter::kHealth) > 0) ++levelIndex_;
            towerCard_ = 0;
            state_ = State::loop;
            break;
        case State::loop:
            // One level per run.
            state_ = State::done;
            // The state is already done here, so a step run from inside the callback cannot report
            // again.
            if (finished_) finished_();
            break;
        case State::done:
            break;
    }
}

void AutoPlayer::play(GameLayer* layer) {
    GameBoard* board = layer->getGameBoard();
    if (!board) return;
    if (board->isFinished()) {
        state_ = State::victory;
        return;
    }
    ScoreCounter& counter = ScoreCounter::shared();
    GameInterface* interface = layer->getInterface();
    bool started = layer->hasWavesStarted();
    // Until the waves start, each step adds half the current gold: 100 becomes 150, then 225 if
    // nothing is spent.
    if (!started) counter.addMoney(ScoreCounter::kGold, counter.getMoney(ScoreCounter::kGold) / 2, false);
    if (interface) {
        auto* icon = dynamic_cast<WaveIcon*>(interface->getChildByName("waveicon"));
        // Before the first wave the icon is tapped at once; later only when its elapsed time
        // passes 40% of the duration, so above 8 for a duration of 20.
        if (icon && (!started || icon->getElapsed() > icon->getDuration() / 2.5f)) icon->on_click(icon);
    }
    buildTower(layer);
}

void AutoPlayer::buildTower(GameLayer* layer) {
    std::vector<const Card*> towers;
    for (const auto& [name, card] : CardsController::shared().getDeck(Card::tower)) towers.push_back(card);
    if (towers.empty()) return;
    // The counter wraps round the deck: with three cards, 0, 1, 2, 3 pick cards 0, 1, 2, 0. It
    // moves only after a tower was built, so an unaffordable card is waited for even if a later
    // one is cheaper.
    const Card* card = towers[towerCard_ % towers.size()];
    if (ScoreCounter::shared().getMoney(ScoreCounter::kGold) < card->getIntParameter("cost")) return;
    const std::vector<IntrusivePtr<TowerPlace>>& places = layer->getTowerPlaceNodes();
    if (places.empty()) return;
    TowerPlace* chosen = nullptr;
    std::vector<engine::Node*> bases = layer->getDecorations("base_point");
    if (!bases.empty()) {
        engine::Vec2 base = bases[std::size_t(lrand48()) % bases.size()]->getPosition();
        float best = 0;
        for (const IntrusivePtr<TowerPlace>& place : places) {
            float distance = place->getPosition().distance(base);
            if (!chosen || distance < best) {
                chosen = place.get();
                best = distance;
            }
        }
    } else {
        chosen = places[std::size_t(lrand48()) % places.size()].get();
    }
    // Keeps the place and its definition alive if building removes it from the layer.
    IntrusivePtr<TowerPlace> hold(chosen);
    layer->setSelectedTowerPlaces(chosen);
    if (layer->getGameBoard()->createTower(card->name, chosen->getDefinition(), true)) ++towerCard_;
}
