#pragma once

// Books the framework's node, menu and event kinds with the factory. Safe to call again.
void registerFrameworkTypes();
