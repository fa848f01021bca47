#pragma once

// Books the battle's unit kinds with the factory and its property keys with the scene loader.
// Safe to call again.
void registerBattleTypes();
