#include "battle_ui/layer/GameLayer.h"

#include "battle/board/GameBoard.h"
#include "battle_ui/effects/Highlighter.h"
#include "battle_ui/interface/GameInterface.h"
#include "battle_ui/places/MenuTowerUpgrade.h"
#include "battle_ui/places/TowerPlace.h"
#include "battle_ui/places/TowerPreview.h"
#include "engine/scene/Node.h"

GameLayer* GameLayer::create(GameScene* scene, GameBoard* board) {
    auto layer = make_intrusive<GameLayer>();
    return layer->init(scene, board) ? engine::autoreleased(std::move(layer)) : nullptr;
}

bool GameLayer::init(GameScene* scene, GameBoard* board) {
    if (!LayerExt::init()) return false;
    scene_ = scene;
    board_ = board;
    auto objects = engine::Node::create();
    objects->setName("objects");
    addChild(objects);
    objects_ = objects;
    return true;
}

void GameLayer::setInterface(GameInterface*) {}
engine::Node* GameLayer::createAnimationFromXmlNode(const pugi::xml_node&, std::function<void()>) {
    return nullptr;
}
void GameLayer::onTap(engine::Vec2) {}
void GameLayer::onTouchesMoved(const std::vector<engine::Touch*>&) {}
void GameLayer::selectUnit(Unit*) {}
Unit* GameLayer::createTower(const Card&, engine::Vec2) {
    return nullptr;
}
engine::Vec2 GameLayer::convertToGameSpace(engine::Vec2 position) const {
    return position;
}
Unit* GameLayer::getObjectInLocation(engine::Vec2) const {
    return nullptr;
}
TowerPlace* GameLayer::getTowerPlaceAt(engine::Vec2) const {
    return nullptr;
}
TowerPlace* GameLayer::getTowerPlace(int) const {
    return nullptr;
}
TowerPlace* GameLayer::getTowerPlace(const std::string&) const {
    return nullptr;
}
void GameLayer::setSelectedTowerPlaces(TowerPlace*) {}
void GameLayer::closeMenuUpgradeTower() {}
void GameLayer::startWave(WaveIcon*, float, float) {}
void GameLayer::setFastMode(bool on) {
    fastMode_ = on;
}
void GameLayer::hightlightCardArea(const Card&) {}
void GameLayer::hightlightClear(const Card&) {}
std::vector<engine::Node*> GameLayer::getDecorations(const std::string&) const {
    return {};
}
void GameLayer::shake(float) {}
void GameLayer::addObject(engine::Node* node, int) {
    objects_->addChild(node);
}
void GameLayer::removeObject(engine::Node* node) {
    node->removeFromParent();
}
void GameLayer::createEffect(Unit*, Unit*, const std::string&) {}
bool GameLayer::setProperty(const std::string& name, const std::string& value) {
    return LayerExt::setProperty(name, value);
}
void GameLayer::onEnter() {
    LayerExt::onEnter();
}
void GameLayer::onExit() {
    LayerExt::onExit();
}
void GameLayer::update(float) {}
void GameLayer::clear() {}
void GameLayer::loadLevel(int, pugi::xml_node) {}
engine::Size GameLayer::getAreaSize() const {
    return {};
}
void GameLayer::startGame() {}
bool GameLayer::addTowerPlace(const TowerPlaseDef&) {
    return false;
}
void GameLayer::eraseTowerPlace(engine::Vec2) {}
bool GameLayer::isTowerPlace(engine::Vec2) const {
    return false;
}
const TowerPlaseDef* GameLayer::getTowerPlaceInLocation(engine::Vec2) const {
    return nullptr;
}
const TowerPlaseDef* GameLayer::getSelectedTowerPlace() const {
    return nullptr;
}
std::vector<TowerPlaseDef> GameLayer::getTowerPlaces() const {
    return {};
}
bool GameLayer::createIconForWave(engine::Vec2, const WaveInfo&, unsigned, float) {
    return false;
}
void GameLayer::removeIconsForWave() {}
void GameLayer::returnCard(const std::string&) {}
void GameLayer::createShootEffect(Unit*, Unit*, const std::string&) {}
void GameLayer::onCreateUnit(Unit*) {}
void GameLayer::onDeathUnit(Unit*) {}
void GameLayer::onDeathCanceled(Unit*) {}
void GameLayer::onFirstWave() {}
void GameLayer::onStartWave(const WaveInfo&) {}
void GameLayer::onWaveFinished() {}
void GameLayer::onFinishGame(const FinishLevelParams&) {}
