#include "engine/actions/CallFunc.h"

#include "engine/core/RefPtr.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

CallFunc* CallFunc::clone() const {
    return create(function_);
}

// Whoever steps an action holds a reference to it, so the call may even stop it safely.
void CallFunc::update(float) {
    if (function_) function_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createAutoreleased<CallFuncN>(std::move(function));
}

CallFuncN* CallFuncN::clone() const {
    return create(function_);
}

void CallFuncN::update(float) {
    if (function_) function_(getTarget());
}

}  // namespace engine
