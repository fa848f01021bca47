/*
 * Describes a static host method by class path, name and argument codes, then calls it through the
 * current HostBridge. The constructor turns the format into two parallel records: the signature
 * text the host looks up and the variant indexes that the passed values are checked against. An
 * invocation runs lookup, log, argument check and call in that order, and stops at the first
 * failure.
 */
#include "host/JavaBind.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace {

struct Kind {
    char item;
    std::string_view code;
    std::size_t index;  // in HostValue
};

// Each index must equal the position of that type in the HostValue variant, because invoke
// compares it with index().
constexpr Kind kKinds[] = {
    {'b', "Z", 0}, {'d', "I", 1}, {'f', "F", 2}, {'c', "C", 3}, {'s', "Ljava/lang/String;", 4},
};

}  // namespace

JavaBind::JavaBind(std::string_view package, std::string_view className, std::string_view method,
                   std::string_view format)
    : classPath_(std::string(package) + "." + std::string(className)), method_(method) {
    std::replace(classPath_.begin(), classPath_.end(), '.', '/');
    // "%s%d%d" yields the codes "Ljava/lang/String;II" and the indexes 4, 1, 1. An unknown item
    // adds nothing, and the bound leaves a lone "%" at the end unread.
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%') continue;
        for (const Kind& kind : kKinds) {
            if (format[i + 1] != kind.item) continue;
            argumentCodes_ += kind.code;
            kinds_.push_back(kind.index);
            ++i;
            break;
        }
    }
}

std::string JavaBind::signature(Result result) const {
    return "(" + argumentCodes_ + ")" + (result == Result::Bool ? "Z" : "V");
}

bool JavaBind::invoke(Result result, const std::vector<HostValue>& arguments) const {
    HostBridge& host = HostBridge::current();
    std::string signature = this->signature(result);
    bool exists = host.hasStaticMethod(classPath_, method_, signature);
    engine::Log::format("host", "JavaBind: find method [ %s \n\t\t %s %s ] %s", classPath_.c_str(),
                        method_.c_str(), signature.c_str(), exists ? "exist" : "not found");
    if (!exists) return false;
    // The count is compared first so that the loop never indexes past kinds_.
    bool matches = arguments.size() == kinds_.size();
    for (std::size_t i = 0; matches && i < arguments.size(); ++i) matches = arguments[i].index() == kinds_[i];
    if (!matches) {
        engine::Log::format("host", "JavaBind: arguments of %s do not match %s", method_.c_str(),
                            signature.c_str());
        return false;
    }
    // Here false can also be the host method's own answer, not just a failed lookup or mismatch.
    if (result == Result::Bool) return host.callStaticBool(classPath_, method_, signature, arguments);
    host.callStaticVoid(classPath_, method_, signature, arguments);
    return true;
}
