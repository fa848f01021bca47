/*
 * Each update rebuilds the whole text from the start value read in startWithTarget, so nothing
 * accumulates between frames. Once stop clears the label, further updates do nothing.
 */
#include "framework/core/ActionText.h"

#include <climits>
#include <cmath>

#include "app/core/conversions.h"
#include "engine/scene/Label.h"

ActionText* ActionText::create(float duration, float to, bool integer, std::string prefix,
                               std::string suffix) {
    return engine::createAutoreleased<ActionText>(duration, to, integer, std::move(prefix),
                                                  std::move(suffix));
}

ActionText::ActionText(float duration, float to, bool integer, std::string prefix, std::string suffix)
    : ActionInterval(duration),
      to_(to),
      integer_(integer),
      prefix_(std::move(prefix)),
      suffix_(std::move(suffix)) {}

// The copy takes the settings only; it reads its own start value when it is started.
ActionText* ActionText::clone() const {
    return create(getDuration(), to_, integer_, prefix_, suffix_);
}

void ActionText::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // A target that is not a label leaves this null, and the action then runs without effect.
    label_ = dynamic_cast<engine::Label*>(target);
    from_ = label_ ? strToFloat(label_->getString()) : 0;
}

void ActionText::stop() {
    label_ = nullptr;
    ActionInterval::stop();
}

void ActionText::update(float t) {
    if (!label_) return;
    // In double, so that counting between the extremes of float cannot overflow.
    double value = double(from_) + (double(to_) - double(from_)) * double(t);
    std::string text = prefix_;
    if (integer_) {
        // Truncation is toward zero: from 10 to 0 at t = 0.25 gives 7.5, shown as 7.
        double whole = std::trunc(value);
        // Clamped while still a double, since casting an out-of-range value to int is undefined;
        // 3e9 shows as 2147483647.
        text += toStr<int>(whole >= INT_MAX ? INT_MAX : whole <= INT_MIN ? INT_MIN : int(whole));
    } else {
        text += toStr<float>(float(value));
    }
    text += suffix_;
    label_->setString(text);
}
