/*
 * Feeds arbitrary bytes to the language service through real files in a temporary folder. Each run
 * rewrites the list and one pack, reloads the shared Language, then selects each loaded pack and
 * translates its texts. The folder is made once per process, before the first input, and removed
 * at exit.
 */
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/services/Language.h"
#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"

namespace {

std::string folder;

void put(const std::string& name, std::string_view bytes) {
    // Mode "wb" truncates, so even an empty pack replaces what the previous input wrote.
    std::FILE* file = std::fopen((folder + name).c_str(), "wb");
    if (!file) abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) abort();
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setSink([](std::string_view, std::string_view) {});
    char pattern[] = "/tmp/fuzz_language_XXXXXX";
    if (!mkdtemp(pattern)) abort();
    folder = std::string(pattern) + "/";
    std::atexit([] { std::filesystem::remove_all(folder); });
    std::filesystem::create_directory(folder + "lang");
    engine::FileUtils::shared().setResourceRoot(folder);
    return 0;
}

// The input is the language list, a zero byte and one pack ("p.plist"), which the list may name.
// Translating the pack's own text exercises the "#" scanning on arbitrary bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // Without a zero byte the whole input is the list and the pack is empty; "ab", zero, "cd"
    // gives the list "ab" and the pack "cd".
    std::size_t cut = input.find('\0');
    std::string_view list = input.substr(0, cut);
    std::string_view pack = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
    put("lang/lang.xml", list);
    put("p.plist", pack);

    Language& language = Language::shared();
    language.load();
    for (const auto& [id, entries] : language.packs()) {
        language.set(id);
        for (const auto& [key, text] : *entries) language.string(text + "#" + key + "#");
    }
    language.string(pack);
    language.string(list);
    return 0;
}
