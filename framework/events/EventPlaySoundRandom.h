#pragma once

#include <string>
#include <vector>

#include "framework/core/EventBase.h"

// Plays one sound of its list, chosen at random, once and centred. The list comes from child
// elements "id" with a `sound` attribute; attributes are ignored.
class EventPlaySoundRandom : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override {}
    std::string getParam(const std::string& name) const override { return {}; }
    void loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;

    const std::vector<std::string>& sounds() const { return sounds_; }
    const std::string& chosen() const { return chosen_; }

private:
    std::vector<std::string> sounds_;
    std::string chosen_;
    int soundId_ = -1;
};
