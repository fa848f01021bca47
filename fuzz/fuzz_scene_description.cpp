// A scene description from an arbitrary XML buffer, built into a node tree: loading ends, within
// the stack, whatever the nesting, the macros, the templates or the property values. Every other
// input is loaded with a content checker listening, as the linter loads it. The input is also the
// file "self.xml", so that templates and created nodes can name the description itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "engine/actions/AnimationCache.h"
#include "engine/core/ReleasePool.h"
#include "engine/resources/FileUtils.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/LoaderProblems.h"
#include "framework/core/xmlLoader.h"
#include "index_ranges.h"

namespace {

// Attribute values and texts after entity decoding: what reaches macros and the action language.
struct Values : pugi::xml_tree_walker {
    std::string all;
    bool for_each(pugi::xml_node& node) override {
        for (pugi::xml_attribute attribute : node.attributes()) (all += attribute.value()) += ',';
        (all += node.value()) += ',';
        return true;
    }
};

std::string& selfPath() {
    static std::string path;
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    registerFrameworkTypes();
    char folder[] = "/tmp/deckguard_fuzz_XXXXXX";
    if (mkdtemp(folder)) {
        std::vector<std::string> paths = engine::FileUtils::shared().searchPaths();
        paths.emplace_back(folder);
        engine::FileUtils::shared().setSearchPaths(paths);
        selfPath() = std::string(folder) + "/self.xml";
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pugi::xml_document document;
    if (!document.load_buffer(data, size)) return -1;
    Values values;
    document.traverse(values);
    if (asksForHugeIndexRanges(values.all)) return -1;
    if (!selfPath().empty())
        std::ofstream(selfPath(), std::ios::binary)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    Macros::clear();
    std::size_t told = 0;
    if (size % 2)
        LoaderProblems::setHandler([&told](const LoaderProblems::Problem& problem) {
            told += problem.message.size() + problem.file.size() + std::size_t(problem.offset + 1);
        });
    {
        IntrusivePtr<engine::Node> node = xmlLoader::load_node(document.document_element());
        if (node) {
            auto parent = make_intrusive<engine::Node>();
            parent->addChild(node.get());
        }
    }
    LoaderProblems::setHandler({});
    engine::AnimationCache::instance().clear();
    engine::ReleasePool::current().drain();
    return 0;
}
