#pragma once

#include <string>

#include "engine/studio/StudioCallbackHandler.h"

// A node whose content comes from an editor scene file; told when that file's tree is complete.
class NodeCsb : public engine::StudioCallbackHandler {
public:
    virtual void onLoadedCsb(const std::string& path) {}

    void onStudioFileLoaded(const std::string& path) override { onLoadedCsb(path); }
};
