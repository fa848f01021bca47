#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/HostBridge.h"

// One static method of a host class, named the way the host's runtime names it. The format lists
// the argument kinds as printf-like items: "%b" bool, "%d" int, "%f" float, "%c" char, "%s" text.
class JavaBind {
public:
    enum class Result { Void, Bool };

    // The class path is package + "." + class with every "." turned into "/".
    JavaBind(std::string_view package, std::string_view className, std::string_view method,
             std::string_view format);

    const std::string& classPath() const { return classPath_; }
    const std::string& method() const { return method_; }
    // "(" + one code per format item + ")" + "V" or "Z".
    std::string signature(Result result) const;

    // Each call looks the method up (and logs the lookup) and calls it only when it exists and the
    // arguments match the format; true when it was called.
    template <class... Args>
    bool call(Args&&... args) const {
        return invoke(Result::Void, {HostValue(std::forward<Args>(args))...});
    }
    // False when the method does not exist.
    template <class... Args>
    bool callBool(Args&&... args) const {
        return invoke(Result::Bool, {HostValue(std::forward<Args>(args))...});
    }

private:
    bool invoke(Result result, const std::vector<HostValue>& arguments) const;

    std::string classPath_;
    std::string method_;
    // Variant indexes of HostValue, one per format item.
    std::vector<std::size_t> kinds_;
    std::string argumentCodes_;
};
