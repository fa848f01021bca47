/*
 * Keeps a hero name as a parameter; running the event reads a configuration flag and leaves the
 * battle as it is.
 */
#include "battle/events/EventHeroTestDrive.h"

#include "app/services/Config.h"

void EventHeroTestDrive::setParam(const std::string& name, const std::string& value) {
    if (name == "hero")
        hero_ = value;
    else
        EventBase::setParam(name, value);
}

std::string EventHeroTestDrive::getParam(const std::string& name) const {
    return name == "hero" ? hero_ : std::string();
}

void EventHeroTestDrive::execute(NodeExt*) {
    (void)Config::shared().get<bool>("useHero");
}
