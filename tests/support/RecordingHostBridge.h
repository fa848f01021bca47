/*
 * Implements the bridge over a map keyed by class path, method and signature together. provide()
 * fills the map before the code under test runs, hasStaticMethod() looks keys up in it, and the
 * two call methods append to one list, which thus shows the order of void and bool calls among
 * each other.
 */
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "host/HostBridge.h"

// A host whose methods are declared by the test; it records every call and answers bool methods
// with the value it was given.
class RecordingHostBridge : public HostBridge {
public:
    struct Call {
        std::string classPath;
        std::string method;
        std::string signature;
        std::vector<HostValue> arguments;
    };

    // Providing the same three strings again replaces the answer, while another signature of the
    // method is a separate entry with its own answer.
    void provide(const std::string& classPath, const std::string& method, const std::string& signature,
                 bool answer = false) {
        methods_[{classPath, method, signature}] = answer;
    }

    bool hasStaticMethod(const std::string& classPath, const std::string& method,
                         const std::string& signature) override {
        // Queries leave no entry in `calls`; a test sees the calls alone.
        return methods_.count({classPath, method, signature}) != 0;
    }
    void callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                        const std::vector<HostValue>& arguments) override {
        calls.push_back({classPath, method, signature, arguments});
    }
    bool callStaticBool(const std::string& classPath, const std::string& method, const std::string& signature,
                        const std::vector<HostValue>& arguments) override {
        calls.push_back({classPath, method, signature, arguments});
        return methods_[{classPath, method, signature}];
    }

    std::vector<Call> calls;

private:
    std::map<std::tuple<std::string, std::string, std::string>, bool> methods_;
};
