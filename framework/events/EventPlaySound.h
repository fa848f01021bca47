#pragma once

#include <string>

#include "app/core/IntrusivePtr.h"
#include "framework/core/EventBase.h"

// Plays an effect after "predelay" seconds (one pending play at a time); a looped one stops after
// "duration" seconds. The event keeps itself alive while a play or a stop is pending.
class EventPlaySound : public EventBase {
public:
    ~EventPlaySound() override;
    void execute(NodeExt* owner) override;
    // Values are macro-expanded; unknown names (the target ones too) are ignored.
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;

private:
    void play();
    void stop();
    std::string key(const char* what) const;

    std::string sound_;
    int soundId_ = -1;
    bool looped_ = false;
    float predelay_ = 0;
    float duration_ = 0;
    float panoram_ = 0;
    IntrusivePtr<EventPlaySound> pending_;
};
