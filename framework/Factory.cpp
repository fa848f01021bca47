#include "framework/Factory.h"

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

void Factory::book(std::string name, IntrusivePtr<IObject> creator) {
    creators_.insert_or_assign(std::move(name), std::move(creator));
}

IntrusivePtr<engine::Ref> Factory::build(std::string_view name) const {
    auto found = creators_.find(name);
    if (found == creators_.end()) return nullptr;
    return found->second->build();
}

// The framework's own type names, in the order of the framework's type table; each framework class
// takes its place in this list as it is written.
void Factory::onCreate() {
    book<engine::Node>("node");
    book<engine::Sprite>("sprite");
    book<engine::Menu>("menu");
    book<engine::Layer>("layer");
    book<engine::ProgressTimer, ObjectPointer>("progresstimer");
}
