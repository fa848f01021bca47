// JSON text from outside: reading never recurses or crashes, and what is written reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/core/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rapidjson::Document document;
    if (!parseJson(std::string_view(reinterpret_cast<const char*>(data), size), document)) return 0;
    std::string written = jsonToStr(document);
    rapidjson::Document again;
    if (!parseJson(written, again)) std::abort();
    return 0;
}
