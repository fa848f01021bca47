/*
 * Books the framework's own classes with the shared factory under the names used to ask for them.
 * It is one flat list, nodes and menus first and events after them, and has to run before any of
 * these names is needed. Engine classes such as the plain node or sprite are not booked here.
 */
#include "framework/FrameworkTypes.h"

#include "framework/core/Factory.h"
#include "framework/events/EventAction.h"
#include "framework/events/EventCreateNode.h"
#include "framework/events/EventCutscene.h"
#include "framework/events/EventPlaySound.h"
#include "framework/events/EventPlaySoundRandom.h"
#include "framework/events/EventRunEvent.h"
#include "framework/events/EventSetProperty.h"
#include "framework/menus/DraggableItem.h"
#include "framework/menus/ScrollMenu.h"
#include "framework/menus/mlMenuItem.h"
#include "framework/menus/mlSlider.h"
#include "framework/nodes/LayerExt.h"
#include "framework/nodes/MenuExt.h"
#include "framework/nodes/NodeExt_.h"
#include "framework/nodes/NodeParameters.h"
#include "framework/nodes/SpriteExt.h"
#include "framework/nodes/Text.h"

void registerFrameworkTypes() {
    Factory& factory = Factory::shared();
    // Two names lead to one class, so text nodes behave alike under either.
    factory.book<Text>("bmlabel");
    factory.book<Text>("label");
    factory.book<mlMenuItem>("menuitem");
    factory.book<mlSlider>("slider");
    factory.book<ScrollMenu>("scrollmenu");
    factory.book<DraggableItem>("draggable");
    factory.book<LayerExt>("layerext");
    factory.book<NodeExt_>("nodeext");
    factory.book<SpriteExt>("spriteext");
    factory.book<MenuExt>("menuext");
    factory.book<NodeParameters>("nodeparameters");

    // The event kinds share the factory with the nodes, so a name must be unique across both
    // groups.
    factory.book<EventAction>("action");
    factory.book<EventRunAction>("runaction");
    factory.book<EventRunEvent>("runevent");
    factory.book<EventStopAction>("stopaction");
    factory.book<EventStopAllAction>("stopallaction");
    factory.book<EventSetProperty>("setproperty");
    factory.book<EventPlaySound>("playsound");
    factory.book<EventPlaySoundRandom>("playsound_random");
    factory.book<EventCreateNode>("createnode");
    factory.book<EventCutscene>("cutscene");
}
