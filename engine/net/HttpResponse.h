#pragma once

#include <string>

namespace engine {

// What came back for one request. `succeeded` means the exchange completed and the status is
// 2xx; a 404 or 500 reply is not succeeded but keeps its status and body. Transport failures
// (refused, timed out, cancelled) have status 0 and say why in `error`.
struct HttpResponse {
    bool succeeded = false;
    int statusCode = 0;
    std::string body;  // the bytes as received
    std::string error;
};

}  // namespace engine
