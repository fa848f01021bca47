/*
 * Draws a laser shot as one square image stretched, turned and tinted between two units. init()
 * takes the start from the shooter's position plus an offset that positionKey() selects by facing,
 * and computes the end from the target. Both points are read once, so the beam stays put if the
 * units move, and it removes itself after 0.2 seconds.
 */
#include "battle_ui/effects/ShootsEffectLaser.h"

#include <cmath>

#include "app/core/IntrusivePtr.h"
#include "app/core/conversions.h"
#include "app/services/ImageManager.h"
#include "battle/units/Unit.h"
#include "battle_ui/layer/MapDrawOrder.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"

ShootsEffectLaser* ShootsEffectLaser::create(Unit* shooter, Unit* target,
                                             const ParamCollection& description) {
    auto effect = make_intrusive<ShootsEffectLaser>();
    if (!effect->init(shooter, target, description)) return nullptr;
    effect->setGlobalZOrder(MapDrawOrder::beams);
    return engine::autoreleased(std::move(effect));
}

// Only the exact angles 135, 225 and 315 have their own key; every other value uses "position0".
const char* ShootsEffectLaser::positionKey(int facing) {
    switch (facing) {
        case 135:
            return "position1";
        case 225:
            return "position2";
        case 315:
            return "position3";
        default:
            return "position0";
    }
}

bool ShootsEffectLaser::init(Unit* shooter, Unit* target, const ParamCollection& description) {
    if (!shooter || !target || !engine::Sprite::init()) return false;
    engine::Vec2 start =
        shooter->getPosition() + strToPoint(description.get(positionKey(shooter->getLastAngle())));
    // The beam ends 20 above the target's position.
    engine::Vec2 end = target->getPosition() + engine::Vec2{0, 20};
    engine::Vec2 along = end - start;
    // Without the image the beam is left out, but the node still comes and goes.
    if (engine::SpriteFrame* square = ImageManager::shared().frameOrImage("images/square.png")) {
        setSpriteFrame(square);
        engine::Size size = getContentSize();
        float width = strToFloat(description.get("width", "1"));
        // The width parameter is half the beam's thickness: with a 10 by 10 image, length 200 and
        // width 3 give scales of 20 and 0.6, a beam 6 thick.
        if (size.width > 0 && size.height > 0) setScale(along.length() / size.width, 2 * width / size.height);
    }
    // Anchored at the middle of its left edge, the image stretches and turns about the start
    // point.
    setAnchorPoint({0, 0.5f});
    setPosition(start);
    // The sign is turned because atan2 counts counter-clockwise; a target straight above gives
    // -90.
    setRotation(-std::atan2(along.y, along.x) * 180.f / float(M_PI));
    setColor(strToColor3B(description.get("color", "FF0000")));
    setOpacity(0);
    runAction(engine::Sequence::create(
        {engine::FadeTo::create(0.1f, 192), engine::FadeTo::create(0.1f, 64), engine::RemoveSelf::create()}));
    return true;
}
