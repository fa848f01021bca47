/*
 * Turns a unit's damage reports into floating numbers. load reads the settings, onAdded subscribes
 * to the unit, and each report then passes through onDamage, which holds back small amounts, to
 * show, which builds the number and adds it to the unit.
 */
#include "battle_ui/effects/ShowDamageComponent.h"

#include <cmath>

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "battle/units/Unit.h"
#include "battle_ui/effects/effect_helpers.h"
#include "battle_ui/layer/MapDrawOrder.h"
#include "engine/runtime/Director.h"
#include "framework/core/xmlLoader.h"

void ShowDamageComponent::load(const pugi::xml_node& element) {
    nodePath_ = Macros::parse(element.attribute("nodepath").value());
    offset_ = strToPoint(Macros::parse(element.attribute("offset").value()));
}

void ShowDamageComponent::onAdded() {
    // unit_ is a plain pointer that keeps nothing alive; it stays null on other nodes, and show
    // then returns early.
    unit_ = getOwner() ? dynamic_cast<Unit*>(getOwner()->as_node_pointer()) : nullptr;
    if (!unit_) return;
    // The unit owns both the list and this component, so the listener holds the component.
    IntrusivePtr<ShowDamageComponent> self(this);
    unit_->observerDamage().add(std::int64_t(uniqueId()),
                                [self](float amount, int colour) { self->onDamage(amount, colour); });
}

void ShowDamageComponent::onDamage(float amount, int colour) {
    if (amount < kMinDamage) {
        double now = engine::Director::instance().getScheduler().getTime();
        // The gap is measured from the previous small hit, not from the first. Hits of 2 at 0, 0.5
        // and 1 s add up to 2, 4 and 6, so the third shows 6; a pause over 0.8 s starts again from
        // zero. A hit of 5 or more skips this block and leaves the sum as it is.
        if (now - lastReport_ > kWindow) accumulated_ = 0;
        lastReport_ = now;
        accumulated_ += amount;
        if (accumulated_ < kMinDamage) return;
        amount = accumulated_;
        accumulated_ = 0;
    }
    // A summed number takes the colour of the hit that completed it.
    show(amount, colour);
}

void ShowDamageComponent::show(float amount, int colour) {
    if (!unit_ || nodePath_.empty()) return;
    IntrusivePtr<engine::Node> number;
    {
        // The macro object must live while the node is loaded, as the description takes its text
        // from "damage"; 6.4 is written as 6.
        Macros::Temporal damage({{"damage", std::to_string(int(std::lround(amount)))}});
        number = xmlLoader::load_node(nodePath_);
    }
    if (!number) return;
    // The shift is kept in the member, so successive numbers wander from the last one rather than
    // scatter around the loaded offset.
    offset_.x += float(effects::randomInt(-10, 10));
    number->setPosition(offset_);
    number->setColor(colourOf(colour));
    MapDrawOrder::set(number.get(), MapDrawOrder::numbers);
    unit_->addChild(number.get());
}

engine::Color3B ShowDamageComponent::colourOf(int colour) {
    switch (colour) {
        case 1:
            return strToColor3B("FF4D4D");
        case 2:
            return strToColor3B("00D9D9");
        case 3:
            return strToColor3B("B973FF");
        case 4:
            return strToColor3B("D9A300");
        case 5:
            return strToColor3B("FFB973");
        case 6:
            return strToColor3B("33CCFF");
        case 7:
            return strToColor3B("006600");
        case 8:
            return strToColor3B("FF9900");
        default:
            return strToColor3B("3CB043");
    }
}
