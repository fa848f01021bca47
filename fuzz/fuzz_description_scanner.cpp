// A description's text read by the scanner: whatever it accepts, a parser accepts too, and the
// tree compiled from the scan is the tree compiled from the parsed document, offsets included.
// What it refuses is given back unchanged, and what it accepts reads the same once restored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <pugixml.hpp>

#include "framework/core/CompiledDescription.h"
#include "framework/core/DescriptionScanner.h"
#include "tests/support/CompiledTreeDump.h"

namespace {

// Each scanned element finds, as parsed, the node written where it says.
void checkSources(const CompiledElement& element) {
    pugi::xml_node node = element.source();
    if (!node || std::ptrdiff_t(node.offset_debug()) != element.textOffset()) std::abort();
    for (const CompiledElement::Part& part : element.parts()) {
        if (part.element().parent() != node) std::abort();
        for (const CompiledElement& child : part.children()) checkSources(child);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string scanned = text;
    CompiledTree tree;
    if (!tree.scan(scanned)) {
        if (scanned != text) std::abort();
        return 0;
    }
    std::string parsed = text;
    pugi::xml_document document;
    if (!document.load_buffer_inplace(parsed.data(), parsed.size()) || !document.document_element())
        std::abort();
    CompiledTree compiled;
    compiled.reserve(parsed);
    compiled.compile(document.document_element());
    if (test_support::dumpTree(tree) != test_support::dumpTree(compiled)) std::abort();
    checkSources(tree.root());
    // Put back, the text reads as it did.
    std::string restored = scanned;
    DescriptionScanner::restore(restored.data(), restored.size());
    pugi::xml_document again;
    if (!again.load_buffer_inplace(restored.data(), restored.size())) std::abort();
    CompiledTree recompiled;
    recompiled.compile(again.document_element());
    if (test_support::dumpTree(recompiled) != test_support::dumpTree(compiled)) std::abort();
    return 0;
}
