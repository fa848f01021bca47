#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/resources/PropertyList.h"

namespace {

// Walks the whole value, reading every text the game would read.
std::size_t visit(const engine::PlistValue& value) {
    std::size_t weight = value.toText().size();
    for (const auto& entry : value.entries()) {
        weight += entry.key.size() + visit(entry.value);
        weight += bool(engine::PropertyList::parseRect(entry.value.text()));
        weight += bool(engine::PropertyList::parsePoint(entry.value.text()));
        weight += value.find(entry.key) != nullptr;
    }
    for (const auto& item : value.items()) weight += visit(item);
    return weight;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Broken input logs on purpose; the log would drown the fuzzer's own output.
    engine::Log::setSink([](std::string_view, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    visit(engine::PropertyList::parse(text, "fuzz"));
    engine::PropertyList::parseSize(text);
    return 0;
}
