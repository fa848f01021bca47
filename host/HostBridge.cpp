#include "host/HostBridge.h"

namespace {

class NoHost final : public HostBridge {
public:
    bool hasStaticMethod(const std::string&, const std::string&, const std::string&) override {
        return false;
    }
    void callStaticVoid(const std::string&, const std::string&, const std::string&,
                        const std::vector<HostValue>&) override {}
    bool callStaticBool(const std::string&, const std::string&, const std::string&,
                        const std::vector<HostValue>&) override {
        return false;
    }
};

std::unique_ptr<HostBridge>& installed() {
    static std::unique_ptr<HostBridge> bridge = std::make_unique<NoHost>();
    return bridge;
}

}  // namespace

HostBridge& HostBridge::current() {
    return *installed();
}

void HostBridge::install(std::unique_ptr<HostBridge> bridge) {
    // The assignment destroys the previous bridge, so a reference taken earlier from current()
    // must not be used afterwards.
    installed() = bridge ? std::move(bridge) : std::make_unique<NoHost>();
}
