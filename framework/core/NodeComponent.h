#pragma once

#include <pugixml.hpp>

#include "engine/core/Ref.h"

class NodeExt;

// A behaviour attached to an extended node, which owns it; the component only points back.
class NodeComponent : public engine::Ref {
public:
    ~NodeComponent() override = default;
    virtual bool init() { return true; }
    virtual void load(const pugi::xml_node& element) {}
    // Called once the owner has taken it.
    virtual void onAdded() {}

    NodeExt* getOwner() const { return owner_; }
    void setOwner(NodeExt* owner) { owner_ = owner; }

private:
    NodeExt* owner_ = nullptr;
};
