#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

// One argument of a host call, in the order of its signature codes: Z, I, F, C, Ljava/lang/String;.
using HostValue = std::variant<bool, int, float, char, std::string>;

// The host application as the game sees it: static methods of host classes, found by class path
// ("org/deckguard/game/GameActivity"), name and a JNI-style signature ("(Ljava/lang/String;I)V").
// The desktop host installs its own; until then no method exists. Main thread only.
class HostBridge {
public:
    virtual ~HostBridge() = default;

    virtual bool hasStaticMethod(const std::string& classPath, const std::string& method,
                                 const std::string& signature) = 0;
    virtual void callStaticVoid(const std::string& classPath, const std::string& method,
                                const std::string& signature, const std::vector<HostValue>& arguments) = 0;
    virtual bool callStaticBool(const std::string& classPath, const std::string& method,
                                const std::string& signature, const std::vector<HostValue>& arguments) = 0;

    static HostBridge& current();
    // Null puts back the bridge that has no methods.
    static void install(std::unique_ptr<HostBridge> bridge);
};
