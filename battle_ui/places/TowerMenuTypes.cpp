#include "battle_ui/places/TowerMenuTypes.h"

#include "battle_ui/places/MenuTowerUpgrade.h"
#include "framework/core/Factory.h"
#include "framework/core/xmlLoader.h"

void registerTowerMenuTypes() {
    // Built bare by a description; the battle layer hands it over with create(layer, path).
    Factory::shared().book("menutowerupgrade", make_intrusive<FunctionObject>([]() -> engine::Ref* {
                               return MenuTowerUpgrade::create(nullptr, "");
                           }));
    xmlLoader::bookProperty("autoclose", MenuTowerUpgrade::kAutocloseProperty);
}
