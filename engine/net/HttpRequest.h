#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/net/HttpResponse.h"

namespace engine {

// Runs on the main thread. The response is null only when the request could not be made at all
// (an empty or unusable URL); it lives for the duration of the call, so copy what is kept.
using HttpCompletion = std::function<void(const HttpResponse* response)>;

struct HttpRequest {
    enum class Method { Get, Post };

    Method method = Method::Get;
    std::string url;
    std::string body;                  // sent as is with POST
    std::vector<std::string> headers;  // "Name: value" lines
    HttpCompletion completion;
};

}  // namespace engine
