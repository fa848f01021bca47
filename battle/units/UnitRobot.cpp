/*
 * Runs the robot hero: its parts, its card skills and its tie to the level's health. A skill goes
 * through the state machine: prepareSkill, activateSkill and resetSkill store what the callbacks
 * need, push an event and process it at once, and the state callbacks tell the observers and
 * create the skill's unit. Leaving the preparing state only sets a flag, which checkLeftPreparing
 * settles after the switch. Parts and skill parameters must be loaded from the description before
 * buildDetails or a skill uses them.
 */
#include "battle/units/UnitRobot.h"

#include <cmath>
#include <set>

#include "app/core/conversions.h"
#include "app/core/logging.h"
#include "battle/board/GameBoard.h"
#include "battle/routes/RouteGeometry.h"
#include "battle/score/ScoreCounter.h"
#include "battle/units/UnitFile.h"
#include "battle/units/UnitRocket.h"
#include "cards/CardsController.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "framework/core/xmlLoader.h"

namespace {

// Into [0, 360) in one step, whatever the size of the angle.
float normalisedDegrees(float degrees) {
    // fmod keeps the sign of its argument: 725 gives 5, while -90 stays -90 and becomes 270 below.
    float d = std::fmod(degrees, 360.f);
    if (d < 0) d += 360;
    // A tiny negative angle plus 360 can round to exactly 360 in a float, which would fall outside
    // the range.
    return d >= 360 ? 0 : d;
}

// One shared empty collection, so getSkillParameter can return a reference for an unknown skill.
const ParamCollection& emptyParameters() {
    static const ParamCollection empty;
    return empty;
}

// A unit file under "ini/units/" builds with its templates; any other description as it stands.
IntrusivePtr<Unit> buildDescribed(const std::string& path) {
    static constexpr std::string_view kFolder = "ini/units/", kSuffix = ".xml";
    std::string_view view = path;
    // The strict comparison leaves at least one character for the name: "ini/units/a.xml" has 15
    // characters against 14 for folder and suffix, and gives "a".
    if (view.size() > kFolder.size() + kSuffix.size() && view.substr(0, kFolder.size()) == kFolder &&
        view.substr(view.size() - kSuffix.size()) == kSuffix) {
        std::string name(view.substr(kFolder.size(), view.size() - kFolder.size() - kSuffix.size()));
        if (IntrusivePtr<Unit> unit = UnitFile::build(name)) {
            unit->setName(name);
            return unit;
        }
        // No second try with the plain loader: "ini/units/a/b.xml" gives the name "a/b", which is
        // not plain, and so builds nothing.
        return nullptr;
    }
    IntrusivePtr<engine::Node> node = xmlLoader::load_node(path);
    return IntrusivePtr<Unit>(dynamic_cast<Unit*>(node.get()));
}

}  // namespace

UnitRobot* UnitRobot::create() {
    auto unit = make_intrusive<UnitRobot>();
    return unit->init() ? engine::autoreleased(std::move(unit)) : nullptr;
}

// The base class sets up its machine first; the skill events and states are added to it. The
// activation state has no leave callback, because only leaving the preparing state can mean a
// cancelled aim.
bool UnitRobot::init() {
    if (!Hero::init()) return false;
    add_event(event_prepare_skill).set_string_name("prepare_skill");
    add_event(event_activate_skill).set_string_name("activate_skill");
    add_event(event_reset_skill).set_string_name("reset_skill");
    FiniteState::State& preparing = add_state(state_preparing_skill);
    preparing.set_string_name("preparing_skill");
    preparing.add_onActivateCallBack(FiniteState::CallBack(this, &UnitRobot::on_skill_prepare));
    preparing.add_onDeactivateCallBack(FiniteState::CallBack(this, &UnitRobot::on_skill_prepare_deactivated));
    FiniteState::State& activation = add_state(state_activation_skill);
    activation.set_string_name("activation_skill");
    activation.add_onActivateCallBack(FiniteState::CallBack(this, &UnitRobot::on_skill_activated));
    return true;
}

// --- Loading

bool UnitRobot::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "parts") {
        loadParts(element);
    } else if (tag == "skills") {
        // The robot's skills are its card skills' parameters, not unit skills.
        loadSkillParameters(element);
    } else {
        return Hero::loadXmlEntity(tag, element);
    }
    return true;
}

// "robot_head_01" and "robot_head" both give "head"; "robot" gives an empty slot.
std::string UnitRobot::slotOf(const std::string& partName) {
    std::size_t first = partName.find('_');
    if (first == std::string::npos) return {};
    std::size_t second = partName.find('_', first + 1);
    return partName.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

void UnitRobot::loadParts(const pugi::xml_node& element) {
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        RobatPart part;
        part.stock = strToBool(child.attribute("stock").as_string("no"));
        part.slot = slotOf(child.name());
        for (pugi::xml_node picture : child.children()) {
            if (picture.type() != pugi::node_element) continue;
            // Paths and orders grow together, one entry per picture, because buildDetails reads
            // both with the same index.
            part.paths.emplace_back(picture.attribute("path").as_string());
            part.orders.push_back(picture.attribute("z").as_int(0));
        }
        // A later element of the same name replaces the earlier part whole.
        parts_[child.name()] = std::move(part);
    }
}

void UnitRobot::loadSkillParameters(const pugi::xml_node& element) {
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        // Elements of the same name fill one collection. One without attributes still makes an
        // entry, but an empty one, which isCanActivateSkill treats like an unlisted skill.
        ParamCollection& parameters = skillParameters_[child.name()];
        for (pugi::xml_attribute attribute : child.attributes())
            parameters.set(attribute.name(), attribute.value());
    }
}

const ParamCollection& UnitRobot::getSkillParameter(const std::string& name) const {
    auto found = skillParameters_.find(name);
    return found == skillParameters_.end() ? emptyParameters() : found->second;
}

// Reads from the skill being prepared, so prepareSkill_ must be set before the call.
float UnitRobot::skillFloat(const char* key) const {
    return strToFloat(getSkillParameter(prepareSkill_).get(key));
}

// --- The skill cycle

void UnitRobot::update(float dt) {
    Hero::update(dt);
    // The base update may also move the machine out of preparing, so the flag is settled here too,
    // not only after the skill calls.
    checkLeftPreparing();
}

void UnitRobot::prepareSkill(const std::string& name) {
    // Stored before the event is processed, because on_skill_prepare reads the name for the
    // radius, the observers and the script event.
    prepareSkill_ = name;
    push_event(event_prepare_skill);
    process();
    checkLeftPreparing();
}

void UnitRobot::on_skill_prepare() {
    // Drops a leave noted just before, so re-entering the preparing state reports no cancellation.
    leftPreparing_ = false;
    skillPrepare_.pushevent(prepareSkill_, skillFloat("radius"));
    runEvent("on_skill_prepare");
    runEventNamed("on_skill_prepare_%s", prepareSkill_.c_str());
}

void UnitRobot::activateSkill(const engine::Vec2& point) {
    bool ok = isCanActivateSkill(point);
    // Stored before process(), since createSkill reads the point from within the activation
    // callback. A refused point is stored as well, but leads to the reset event.
    skillTargetPoint_ = point;
    push_event(ok ? event_activate_skill : event_reset_skill);
    process();
    checkLeftPreparing();
}

bool UnitRobot::isCanActivateSkill(const engine::Vec2& point) const {
    const ParamCollection& parameters = getSkillParameter(prepareSkill_);
    // A skill the description does not list has no radius: nothing is within reach.
    if (parameters.empty()) return false;
    float radius = strToFloat(parameters.get("radius"));
    bool inRange = GameBoard::checkRadiusByEllipse(getPosition(), point, radius);
    // Without "bysector" the distance alone decides; with it the direction from the robot to the
    // point must fit too.
    if (strToInt(parameters.get("bysector")) == 0) return inRange;
    float d = normalisedDegrees(getDirectionByVector(point - getPosition()));
    float a = normalisedDegrees(strToFloat(parameters.get("angle")));
    return std::fabs(a - d) <= strToFloat(parameters.get("sector")) * 0.5f && inRange;
}

void UnitRobot::on_skill_activated() {
    // Cleared before anything can fail: a failed createSkill reports the cancellation itself, and
    // checkLeftPreparing would report it a second time once the reset has left the activation
    // state.
    leftPreparing_ = false;
    if (!createSkill()) {
        push_event(event_reset_skill);
        skillCancelled_.pushevent(prepareSkill_);
        return;
    }
    skillActivated_.pushevent(prepareSkill_);
    runEvent("on_skill_activated");
    runEventNamed("on_skill_activated_%s", prepareSkill_.c_str());
    // Taken from the robot's own parameters, not the skill's, so it is the same for each skill.
    // With 1.5 the reset event is pushed 1.5 seconds after the activation.
    float duration = strToFloat(getParamCollection().get("skillanimation_duration"));
    int reset = event_reset_skill;
    runAction(engine::Sequence::create({engine::DelayTime::create(duration),
                                        engine::CallFunc::create([this, reset] { push_event(reset); })}));
}

void UnitRobot::on_skill_prepare_deactivated() {
    // Whether the machine went on to the activation is known once the switch is over.
    leftPreparing_ = true;
}

void UnitRobot::checkLeftPreparing() {
    if (!leftPreparing_) return;
    leftPreparing_ = false;
    // Called after the switch, when the new state is known: activation means the skill was dropped
    // on a valid point, and any other state means the aim was given up.
    if (!isState(MachineUnit::StateId(state_activation_skill))) skillCancelled_.pushevent(prepareSkill_);
}

void UnitRobot::resetSkill(const std::string&) {
    push_event(event_reset_skill);
    process();
    checkLeftPreparing();
    // Cleared last, because the cancelled observers called from checkLeftPreparing still receive
    // the name.
    prepareSkill_.clear();
}

bool UnitRobot::createSkill() {
    const ParamCollection& parameters = getSkillParameter(prepareSkill_);
    IntrusivePtr<Unit> unit = buildDescribed(parameters.get("unitpath"));
    GameBoard* board = getGameBoard();
    // Checked before anything is added, so a failure leaves the board unchanged and
    // on_skill_activated can cancel.
    if (!unit || !board) return false;
    unit->setPosition(skillTargetPoint_);
    unit->setGameBoard(board);
    board->addUnit(unit.get());
    // A lower position is drawn in front: with no additional order, y 300 gives -300 and y 100
    // gives -100.
    unit->setLocalZOrder(unit->getAdditionalZorder() - int(unit->getPosition().y));
    // A rocket does not stay on the target point: setStartPoint moves it to the robot plus the
    // offset, so a robot at (100, 50) with offset (0, 40) launches from (100, 90).
    // UnitRocket::on_cocking later builds its curve from these values.
    if (auto* rocket = dynamic_cast<UnitRocket*>(unit.get())) {
        rocket->setStartPoint(getPosition() + strToPoint(parameters.get("offset")));
        rocket->setTargetPoint(skillTargetPoint_);
        rocket->setStartVector(strToPoint(parameters.get("start_vec")));
    }
    return true;
}

// --- Parts

void UnitRobot::buildDetails() {
    CardsController::Cards hangar = CardsController::shared().getDeck(Card::hangar);
    std::vector<std::string> chosen;
    std::set<std::string> covered;
    // The first pass must finish before stock parts are considered, since it collects the slots
    // the hangar cards cover. Cards without a matching part are passed over, and two chosen parts
    // of one slot are both worn.
    for (const auto& [name, part] : parts_) {
        if (hangar.find(name) == hangar.end()) continue;
        chosen.push_back(name);
        covered.insert(part.slot);
    }
    // If a hangar card picked "robot_head_02", the stock part "robot_head_01" is left out, because
    // "head" is covered.
    for (const auto& [name, part] : parts_)
        if (part.stock && covered.count(part.slot) == 0) chosen.push_back(name);
    wornParts_ = chosen;
    for (const std::string& name : chosen) {
        const RobatPart& part = parts_[name];
        // A picture that does not load is skipped, and the part's other pictures are still added.
        for (std::size_t i = 0; i < part.paths.size(); ++i)
            if (IntrusivePtr<engine::Node> node = xmlLoader::load_node(part.paths[i]))
                addChild(node.get(), part.orders[i]);
    }
    runEvent("on_builded");
}

void UnitRobot::applyDetailParameters() {
    for (const auto& [name, card] : CardsController::shared().getDeck(Card::hangar)) {
        const ParamCollection* entry = card->getCardLevel(card->getMaxCollectedLevel());
        if (!entry) continue;
        for (const auto& [key, value] : *entry) {
            // The prefix picks the operation: "health" becomes "addhealth", while "firedelay"
            // becomes "mulfiredelay". A property the robot does not accept is logged and the rest
            // still apply.
            std::string property = (key == "firedelay" ? "mul" : "add") + key;
            if (!setProperty(property, value)) log_once("param: %s", property.c_str());
        }
    }
}

// --- The level's health

void UnitRobot::setGameBoard(GameBoard* board) {
    Hero::setGameBoard(board);
    if (!board) return;
    board->setRobot(this);
    useAsLevelHealth_ = board->getUseRobotAsHealth();
    // Starts from the counter's present value, so setCurrentHealth writes only when the robot's
    // percentage differs from it.
    levelHealthAtStart_ = lastLevelHealth_ = ScoreCounter::shared().getMoney(ScoreCounter::kHealth);
}

void UnitRobot::setCurrentHealth(float value) {
    Hero::setCurrentHealth(value);
    if (!useAsLevelHealth_) return;
    // A robot of no health has no share of it.
    int percent = getHealth() != 0 ? int(std::ceil(value / getHealth() * 100)) : 0;
    if (percent == lastLevelHealth_) return;
    ScoreCounter::shared().setMoney(ScoreCounter::kHealth, percent, false);
    lastLevelHealth_ = percent;
}

void UnitRobot::on_die_finish() {
    // Keeps the robot alive to the end of this method, even if the base call drops the last other
    // reference.
    IntrusivePtr<Unit> hold(this);
    Unit::on_die_finish();
    ScoreCounter::shared().setMoney(ScoreCounter::kHealth, 0, false);
}
