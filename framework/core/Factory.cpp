/*
 * Maps type names to creator objects and builds by asking the creator found under a name.
 */
#include "framework/core/Factory.h"

#include "app/core/IntrusivePtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

void Factory::book(std::string name, IntrusivePtr<IObject> creator) {
    creators_.insert_or_assign(std::move(name), std::move(creator));
    // Goes up for a replacement too, since that can free a creator somebody still keeps by plain
    // pointer.
    ++generation_;
}

IntrusivePtr<engine::Ref> Factory::build(std::string_view name) const {
    auto found = creators_.find(name);
    if (found == creators_.end()) return nullptr;
    return found->second->build();
}

// The engine's plain kinds; the framework's own kinds are booked by registerFrameworkTypes.
void Factory::onCreate() {
    book<engine::Node>("node");
    book<engine::Sprite>("sprite");
    book<engine::Menu>("menu");
    book<engine::Layer>("layer");
    // Its create() takes a sprite, so this creator passes null.
    book<engine::ProgressTimer, ObjectPointer>("progresstimer");
}
