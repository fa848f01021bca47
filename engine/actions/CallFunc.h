#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace engine {

// Calls a function at the next action step (or when its turn in a sequence comes).
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}

    CallFunc* clone() const override;
    // Calling is its own reverse: a reversed sequence still makes the call.
    CallFunc* reverse() const override { return clone(); }
    void update(float t) override;

private:
    std::function<void()> function_;
};

// The same, with the target node as the argument.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    explicit CallFuncN(std::function<void(Node*)> function) : function_(std::move(function)) {}

    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }
    void update(float t) override;

private:
    std::function<void(Node*)> function_;
};

}  // namespace engine
