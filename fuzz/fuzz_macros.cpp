// Macro expansion over a table the input defines: lines "name=value" set macros (twice, so that a
// value may name itself), the last line is expanded. Expansion must end and leave no reference.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/core/Macros.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Macros::clear();
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
        std::string_view line = text.substr(start, end - start);
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        Macros::set(line.substr(0, equals), "");
        Macros::set(line.substr(0, equals), line.substr(equals + 1));
    }
    std::string expanded = Macros::parse(text.substr(start));
    std::size_t open = expanded.find("##");
    if (open != std::string::npos && expanded.find("##", open + 2) != std::string::npos) std::abort();
    return 0;
}
