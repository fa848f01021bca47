#pragma once

#include <vector>

#include "app/core/IntrusivePtr.h"
#include "battle/board/GameBoard.h"
#include "battle/board/IGameLayer.h"
#include "framework/nodes/LayerExt.h"

// A battle layer that draws nothing: it owns the board, keeps the tower places, holds the units
// under its "objects" node, runs the level's events, updates the board every frame once the game
// starts, and stands in for the interface's wave icons: an icon shows after the wave cooldown
// (0.1 s before the first wave) or at once when the last wave is beaten, fills over its duration
// (10 s for the first wave, else the wave's delay) and then starts the wave; a tap starts it early.
// Tools and tests play levels on it.
class HeadlessGameLayer : public LayerExt, public IGameLayer {
public:
    // The layer with its board, inside a new scene that the director runs from the next frame.
    static HeadlessGameLayer* createInScene();
    static HeadlessGameLayer* create();
    bool init() override;

    GameBoard* getBoard() const { return board_.get(); }
    // Loads the level, then starts the game (its first wave icon appears 0.1 s later).
    void play(int index, GameMode mode);
    // Starts the next wave now when its icon shows; false when none shows.
    bool tapWaveIcon();
    bool hasVisibleWaveIcon() const;
    int getStartedWaves() const { return startedWaves_; }
    // The seconds before a wave icon shows once the previous wave's creeps are all out.
    void setWaveCooldown(float seconds) { waveCooldown_ = seconds; }
    void selectTowerPlace(const TowerPlaseDef* place);

    void update(float dt) override;

    // --- What the card hand does, without cards to drag
    // A hero card dropped at point: only on a passable cell of the path grid; null otherwise.
    Hero* dropHero(const std::string& name, engine::Vec2 point);
    // An ability card dropped at point; null when nothing was built.
    Unit* useAbility(const std::string& name, engine::Vec2 point);
    // A robot skill card dragged and dropped at point; false without a robot or when the robot
    // cancelled it.
    bool useRobotSkill(const std::string& name, engine::Vec2 point);
    // Cards the board gave back to the hand, hero buttons it took away, robot skills that fired.
    const std::vector<std::string>& getReturnedCards() const { return returnedCards_; }
    const std::vector<std::string>& getRemovedHeroButtons() const { return removedHeroButtons_; }
    const std::vector<std::string>& getFiredRobotSkills() const { return firedRobotSkills_; }

    void loadLevel(int index, pugi::xml_node root) override;
    engine::Size getAreaSize() const override { return areaSize_; }
    void startGame() override;
    engine::Node* getObjectsNode() override { return objects_; }
    NodeExt* getEventsNode() override { return this; }
    GameBoard* getGameBoard() const override { return board_.get(); }
    bool addTowerPlace(const TowerPlaseDef& place) override;
    void eraseTowerPlace(engine::Vec2 position) override;
    bool isTowerPlace(engine::Vec2 point) const override { return getTowerPlaceInLocation(point) != nullptr; }
    const TowerPlaseDef* getTowerPlaceInLocation(engine::Vec2 point) const override;
    const TowerPlaseDef* getSelectedTowerPlace() const override;
    std::vector<TowerPlaseDef> getTowerPlaces() const override { return places_; }
    bool createIconForWave(engine::Vec2 point, const WaveInfo& wave, unsigned routeType,
                           float duration) override;
    void removeIconsForWave() override { icons_.clear(); }
    void onWaveFinished() override;
    void returnCard(const std::string& name) override { returnedCards_.push_back(name); }
    void createCard(const std::string& name, int index) override { returnedCards_.push_back(name); }
    void destroyHeroButton(const std::string& heroName) override { removedHeroButtons_.push_back(heroName); }
    // As the interface does when it builds the hand: the robot wears its parts.
    void onRobotCreated(UnitRobot* robot) override;
    void onRobotSkillActivated(const std::string& skill) override { firedRobotSkills_.push_back(skill); }

private:
    struct WaveIcon {
        float elapsed = 0;
        float delay = 0;
        float duration = 0;
        bool progressStarted = false;
        float progress = 0;
    };
    void startWave();
    // The accepting place nearest to point, as an index; -1 when none.
    int placeIndexAt(engine::Vec2 point) const;

    IntrusivePtr<GameBoard> board_;
    engine::Node* objects_ = nullptr;
    std::vector<TowerPlaseDef> places_;
    int selectedPlace_ = -1;
    std::vector<WaveIcon> icons_;
    float waveCooldown_ = 0;
    int startedWaves_ = 0;
    engine::Size areaSize_;
    std::vector<std::string> returnedCards_;
    std::vector<std::string> removedHeroButtons_;
    std::vector<std::string> firedRobotSkills_;
};
