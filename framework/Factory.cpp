#include "framework/Factory.h"

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "framework/mlSlider.h"

void Factory::book(std::string name, IntrusivePtr<IObject> creator) {
    creators_.insert_or_assign(std::move(name), std::move(creator));
}

IntrusivePtr<engine::Ref> Factory::build(std::string_view name) const {
    auto found = creators_.find(name);
    if (found == creators_.end()) return nullptr;
    return found->second->build();
}

// The framework's own type names, in the order of the framework's type table. The text node and
// button names are held by the engine's label and image item, which the framework's classes of
// those names extend, so descriptions can use them from the start.
void Factory::onCreate() {
    book<engine::Node>("node");
    book<engine::Sprite>("sprite");
    auto label = make_intrusive<FunctionObject>([] { return engine::Label::createWithSystemFont("", "Arial", 27); });
    book("bmlabel", label);
    book("label", label);
    book<engine::Menu>("menu");
    book("menuitem", make_intrusive<FunctionObject>([] { return engine::MenuItemImage::create(nullptr); }));
    book<engine::Layer>("layer");
    book<engine::ProgressTimer, ObjectPointer>("progresstimer");
    book<mlSlider>("slider");
}
