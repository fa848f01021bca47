#pragma once

#include <string>

#include "engine/actions/ActionInterval.h"

namespace engine {
class Label;
}

// Counts a label's number up or down: over the duration the text becomes prefix + value + suffix,
// the value running from the number the label showed at the start to `to`. Written as a whole
// number (truncated) when `integer` is set, else as the float text form.
class ActionText : public engine::ActionInterval {
public:
    static ActionText* create(float duration, float to, bool integer, std::string prefix = {},
                              std::string suffix = {});
    ActionText(float duration, float to, bool integer, std::string prefix, std::string suffix);

    float getTo() const { return to_; }
    bool isInteger() const { return integer_; }
    const std::string& getPrefix() const { return prefix_; }
    const std::string& getSuffix() const { return suffix_; }

    ActionText* clone() const override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    float to_;
    bool integer_;
    std::string prefix_;
    std::string suffix_;
    float from_ = 0;
    engine::Label* label_ = nullptr;  // the target as a label, while running
};
