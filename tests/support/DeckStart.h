#pragma once

#include "battle_ui/deck/DeckSelector.h"
#include "battle_ui/scene/GameScene.h"

// Closes a battle's deck selection with "start" as soon as it opens, as a player who keeps the
// deck would; at once rather than after its closing animation, so that the battle's timings stay
// those of the level.
inline void startDeckWhenItOpens(GameScene* scene) {
    scene->schedule(
        [scene](float) {
            if (DeckSelector* selector = scene->getDeckSelector()) {
                selector->start();
                selector->removeFromParent();
            }
        },
        "test_start_deck");
}
