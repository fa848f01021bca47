/*
 * Builds a badge in two steps, the base classes first and the XML description after them, and
 * looks its label up afresh at each count, so it keeps no pointer to it.
 */
#include "battle_ui/hand/CardsCounter.h"

#include "app/core/IntrusivePtr.h"
#include "app/core/conversions.h"
#include "engine/scene/Label.h"

CardsCounter* CardsCounter::create() {
    auto counter = make_intrusive<CardsCounter>();
    if (!counter->init()) return nullptr;
    counter->NodeExt::load(std::string(kFile));
    return engine::autoreleased(std::move(counter));
}

bool CardsCounter::init() {
    return engine::Node::init() && NodeExt::init();
}

void CardsCounter::setCounterUI(int count) {
    if (auto* label = dynamic_cast<engine::Label*>(getChildByPath(kLabelPath)))
        label->setString(toStr(count));
}
