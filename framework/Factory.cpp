/*
 * Keeps a table from type names to creator objects and builds an object when asked for a name.
 * onCreate() fills the table with the engine's and the framework's types; build() then only looks
 * up and delegates, so a name has to be booked before it is asked for.
 */
#include "framework/Factory.h"

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "framework/DraggableItem.h"
#include "framework/EventAction.h"
#include "framework/EventCreateNode.h"
#include "framework/EventCutscene.h"
#include "framework/EventPlaySound.h"
#include "framework/EventPlaySoundRandom.h"
#include "framework/EventRunEvent.h"
#include "framework/EventSetProperty.h"
#include "framework/LayerExt.h"
#include "framework/MenuExt.h"
#include "framework/NodeExt_.h"
#include "framework/NodeParameters.h"
#include "framework/ScrollMenu.h"
#include "framework/SpriteExt.h"
#include "framework/Text.h"
#include "framework/mlMenuItem.h"
#include "framework/mlSlider.h"

// Booking a name again replaces its creator, so the last booking wins.
void Factory::book(std::string name, IntrusivePtr<IObject> creator) {
    creators_.insert_or_assign(std::move(name), std::move(creator));
}

// An unknown name gives null, which callers have to expect; the lookup adds nothing to the table.
IntrusivePtr<engine::Ref> Factory::build(std::string_view name) const {
    auto found = creators_.find(name);
    if (found == creators_.end()) return nullptr;
    return found->second->build();
}

// The framework's own type names, in the order of the framework's type table.
void Factory::onCreate() {
    book<engine::Node>("node");
    book<engine::Sprite>("sprite");
    // Both label names build the same class, so a description may use either.
    book<Text>("bmlabel");
    book<Text>("label");
    book<engine::Menu>("menu");
    book<mlMenuItem>("menuitem");
    book<engine::Layer>("layer");
    // Passes a second template argument, unlike the other entries here; keep it when editing the
    // list.
    book<engine::ProgressTimer, ObjectPointer>("progresstimer");
    book<mlSlider>("slider");
    book<ScrollMenu>("scrollmenu");
    book<DraggableItem>("draggable");
    book<LayerExt>("layerext");
    book<NodeExt_>("nodeext");
    book<SpriteExt>("spriteext");
    book<MenuExt>("menuext");
    book<NodeParameters>("nodeparameters");

    // From here on the names stand for events rather than nodes.
    book<EventAction>("action");
    book<EventRunAction>("runaction");
    book<EventRunEvent>("runevent");
    book<EventStopAction>("stopaction");
    book<EventStopAllAction>("stopallaction");
    book<EventSetProperty>("setproperty");
    book<EventPlaySound>("playsound");
    book<EventPlaySoundRandom>("playsound_random");
    book<EventCreateNode>("createnode");
    book<EventCutscene>("cutscene");
}
