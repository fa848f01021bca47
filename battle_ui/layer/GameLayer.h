#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "battle/board/IGameLayer.h"
#include "battle_ui/layer/RouteDrawing.h"
#include "framework/nodes/LayerExt.h"

class Card;
class GameBoard;
class GameInterface;
class GameScene;
class Highlighter;
class MenuTowerUpgrade;
class Scroller;
class TowerPlace;
class TowerPreview;
class Unit;
class WaveIcon;
namespace engine {
class Touch;
}

// The layer one board's battle is shown and played on: the scrollable map ("mainlayer") with its
// background and the "objects" node every unit, place, decoration and effect lives under, the
// tower places, the selection and its tower menu, the highlighter for aimed cards, and the battle
// interface. The board reports the battle's course to it through IGameLayer.
class GameLayer : public LayerExt, public IGameLayer {
public:
    // How a selected hero is sent to a tapped point; by default the board walks it there.
    using HeroMover = std::function<void(Unit* hero, engine::Vec2 position)>;

    static GameLayer* create(GameScene* scene, GameBoard* board);
    ~GameLayer() override;
    void setHeroMover(HeroMover mover) { heroMover_ = std::move(mover); }
    bool init(GameScene* scene, GameBoard* board);

    GameBoard* getGameBoard() const { return board_.get(); }
    GameScene* getGameScene() const { return scene_; }
    GameInterface* getInterface() const { return interface_.get(); }
    void setInterface(GameInterface* interface);
    Scroller* getScroller() const { return scroller_; }
    // The node of an editor scene file (attributes "scene", "loop", "scale", "z"), centred on the
    // screen and playing; callback runs at the last frame.
    engine::Node* createAnimationFromXmlNode(const pugi::xml_node& node, std::function<void()> callback);

    // Called by the interface and the tower menu.
    void onTap(engine::Vec2 position);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches);
    void selectUnit(Unit* unit);
    Unit* getSelectedUnit() const { return selectedUnit_.get(); }
    // Null (with the fail sound) when no visible place is at the position.
    Unit* createTower(const Card& card, engine::Vec2 position);
    engine::Vec2 convertToGameSpace(engine::Vec2 position) const;
    Unit* getObjectInLocation(engine::Vec2 position) const;
    TowerPlace* getTowerPlaceAt(engine::Vec2 position) const;
    TowerPlace* getTowerPlace(int index) const;
    TowerPlace* getTowerPlace(const std::string& name) const;
    const std::vector<IntrusivePtr<TowerPlace>>& getTowerPlaceNodes() const { return places_; }
    void setSelectedTowerPlaces(TowerPlace* place);
    TowerPlace* getSelectedTowerPlaces() const { return selectedPlace_.get(); }
    void closeMenuUpgradeTower();
    MenuTowerUpgrade* getTowerMenu() const { return towerMenu_.get(); }
    // The wave icon's start: pays the early-start bonus for elapsed of total seconds.
    void startWave(WaveIcon* icon, float elapsed, float total);
    void setFastMode(bool on);
    bool getFastMode() const { return fastMode_; }
    void hightlightCardArea(const Card& card);
    void hightlightClear(const Card& card);
    std::vector<engine::Node*> getDecorations(const std::string& name) const;
    void shake(float strength);
    Highlighter* getHighlighter() const { return highlighter_.get(); }
    int getStartedWaves() const { return startedWaves_; }
    bool hasWavesStarted() const { return wavesStarted_; }

    // Adds a node to "objects", y-sorted.
    void addObject(engine::Node* node, int z);
    void removeObject(engine::Node* node);
    // Shot effects for the name, added as objects.
    void createEffect(Unit* from, Unit* to, const std::string& name);

    bool setProperty(const std::string& name, const std::string& value) override;
    using LayerExt::setProperty;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    // Tears the battle down: effects, background, objects and places, the update.
    void clear();

    static constexpr const char* kFile = "gamelayer.xml";
    static constexpr const char* kFolder = "ini/gamescene";
    static constexpr const char* kTowerMenuFile = "ini/gamescene/menu_towerupgrade.xml";
    static constexpr const char* kGameParamsFile = "ini/gameparams.xml";
    // Units within this distance of a tap are under it.
    static constexpr float kSelectDistance = 50;
    // The early-start bonus for a wave started elapsed seconds into its total.
    static int startWaveBonus(int maximum, float elapsed, float total);
    int getStartWaveBonus() const { return startWaveBonus_; }
    engine::Node* getBackground() const { return background_.get(); }
    // Where the camera flight before the first wave starts and ends (the scroller's positions).
    struct Flight {
        engine::Vec2 start;
        engine::Vec2 target;
    };
    // Null-free: with no route (or an empty main lane) there is no flight.
    bool computeFlight(Flight& flight) const;
    bool isCameraFlying() const { return cameraFlying_; }
    bool isRouteSelecting() const { return routeSelecting_; }
    const RouteDrawing& getRoute() const { return route_; }
    // Leaves route drawing: the unit walks the route and its card is used, or, with no route, the
    // unit is dropped and the card kept.
    void cancelSelectRouteState();
    // The length a road mover's route may reach ("available_distance"); 0 for no limit.
    static float maxRouteLength(const Unit* unit);
    void onScoreCollect(int kind, int value);
    void openStatisticWindow(const FinishLevelParams& params);
    void markTowerPlaceOnLocation(engine::Vec2 position, const std::string& tower);

    // IGameLayer
    void loadLevel(int index, pugi::xml_node root) override;
    engine::Size getAreaSize() const override;
    void startGame() override;
    engine::Node* getObjectsNode() override { return objects_; }
    // Puts the unit's health bar over every unit.
    void addUnitNode(Unit* unit, int zOrder) override;
    NodeExt* getEventsNode() override { return this; }
    bool addTowerPlace(const TowerPlaseDef& place) override;
    void eraseTowerPlace(engine::Vec2 position) override;
    bool isTowerPlace(engine::Vec2 point) const override;
    const TowerPlaseDef* getTowerPlaceInLocation(engine::Vec2 point) const override;
    const TowerPlaseDef* getSelectedTowerPlace() const override;
    std::vector<TowerPlaseDef> getTowerPlaces() const override;
    bool createIconForWave(engine::Vec2 point, const WaveInfo& wave, unsigned routeType,
                           float duration) override;
    void removeIconsForWave() override;
    void returnCard(const std::string& name) override;
    void createShootEffect(Unit* attacker, Unit* target, const std::string& effect) override;
    void onCreateUnit(Unit* unit) override;
    void onDeathUnit(Unit* unit) override;
    void onDeathCanceled(Unit* unit) override;
    void onFirstWave() override;
    void onStartWave(const WaveInfo& wave) override;
    void onWaveFinished() override;
    void onFinishGame(const FinishLevelParams& params) override;
    void createCard(const std::string& name, int index) override;
    void destroyHeroButton(const std::string& heroName) override;
    // The robot aims a skill: its reach is painted around it.
    void onRobotSkillPrepared(const std::string& skill, float radius) override;
    void onRobotSkillActivated(const std::string& skill) override;
    void onRobotSkillCanceled(const std::string& skill) override;
    void onRobotCreated(UnitRobot* robot) override;
    void onLoadFinished() override;

private:
    void flyCameraAboveMap();
    engine::Node* createDecorFromXmlNode(const pugi::xml_node& node);
    void highlightRoads();
    void showGoldFly(int bonus, engine::Vec2 position);
    void moveHero(Unit* hero, engine::Vec2 position);

    int startedWaves_ = 0;
    GameScene* scene_ = nullptr;
    IntrusivePtr<GameBoard> board_;
    Scroller* scroller_ = nullptr;
    IntrusivePtr<engine::Node> background_;
    engine::Node* objects_ = nullptr;
    IntrusivePtr<GameInterface> interface_;
    IntrusivePtr<MenuTowerUpgrade> towerMenu_;
    std::vector<IntrusivePtr<TowerPlace>> places_;
    IntrusivePtr<TowerPlace> selectedPlace_;
    IntrusivePtr<Unit> selectedUnit_;
    bool fastMode_ = false;
    bool routeSelecting_ = false;
    int startWaveBonus_ = 0;
    bool wavesStarted_ = false;
    IntrusivePtr<Highlighter> highlighter_;
    IntrusivePtr<TowerPreview> towerPreview_;
    RouteDrawing route_;
    std::map<std::string, bool> shownUnitTutorials_;
    bool cameraFlying_ = false;
    Flight flight_;
    float flightTime_ = 0;
    engine::Size areaSize_;
    int nextPlaceIndex_ = 0;
    HeroMover heroMover_;
};
