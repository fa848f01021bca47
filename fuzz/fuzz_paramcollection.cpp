// The one-line parameter text form: any bytes parse, and what is written reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/core/ParamCollection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ParamCollection params(text);
    ParamCollection again(params.string());
    if (!(again == params)) std::abort();
    return 0;
}
