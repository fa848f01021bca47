#pragma once

#include <string>

// A text node that keeps the text its description gave, as written (before macros and
// translation), so it can be shown again in another language.
class SourceStringHolder {
public:
    virtual ~SourceStringHolder() = default;
    virtual void setSourceString(const std::string& text) = 0;
};
