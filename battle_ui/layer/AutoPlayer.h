#pragma once

#include <functional>
#include <string>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Ref.h"

class GameLayer;
class GameScene;

// Plays a level unattended, for developers: one state a second, each first setting the engine's
// time scale. It waits for the battle, starts the waves, builds towers of the deck's tower cards
// in deck order (near a "base_point" decoration, else on a random place) whenever the gold
// reaches the next card's cost, and when the battle is over reports its end once.
class AutoPlayer : public engine::Ref {
public:
    enum class State { selectLevel, waitLoading, play, victory, loop, done };
    // Called once when the played level has finished (the results window is up).
    using Finished = std::function<void()>;

    // The running one, or null.
    static AutoPlayer* instance() { return instance_; }
    // Starts the single instance (replacing an earlier one) at "wait loading".
    static AutoPlayer* start(float timeScale, Finished finished);
    static void stop();
    ~AutoPlayer() override;

    State getState() const { return state_; }
    int getLevelIndex() const { return levelIndex_; }
    // One state step; the scheduler calls it every second.
    void step();

private:
    GameLayer* findLayer() const;
    void play(GameLayer* layer);
    void buildTower(GameLayer* layer);

    inline static AutoPlayer* instance_ = nullptr;
    inline static IntrusivePtr<AutoPlayer> held_;
    State state_ = State::waitLoading;
    float timeScale_ = 1;
    int levelIndex_ = 0;
    std::size_t towerCard_ = 0;
    Finished finished_;
};
