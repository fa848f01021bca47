#pragma once

// Books the tower menu with the factory and its property keys with the scene loader. Safe to call
// again.
void registerTowerMenuTypes();
