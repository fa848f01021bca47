#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>

#include "bench/SavedFileLookup.h"
#include "bench/ScratchFolder.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PropertyList.h"

namespace {

// A language pack of the size the game ships: a few thousand short texts.
const std::string& languagePack() {
    static const std::string xml = [] {
        std::string s = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
        for (int i = 0; i < 3000; ++i) {
            s += "<key>text_key_" + std::to_string(i) + "</key><string>Translated text number " +
                 std::to_string(i) + " &amp; more</string>";
        }
        return s + "</dict></plist>";
    }();
    return xml;
}

// Floor: pugixml building its tree from the same bytes.
void PlistPugixmlAlone(benchmark::State& state) {
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(languagePack().data(), languagePack().size()));
    }
}
BENCHMARK(PlistPugixmlAlone);

void PlistReadLanguagePack(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(engine::PropertyList::parse(languagePack()));
}
BENCHMARK(PlistReadLanguagePack);

void PlistLookupKey(benchmark::State& state) {
    engine::PlistValue pack = engine::PropertyList::parse(languagePack());
    int i = 0;
    std::string key;
    for (auto _ : state) {
        key = "text_key_" + std::to_string(i++ % 3000);
        benchmark::DoNotOptimize(pack.find(key));
    }
}
BENCHMARK(PlistLookupKey);

// A resource folder of its own with one sound in it.
struct Pack {
    bench_support::ScratchFolder folder;
    const std::string& root = folder.path();
    Pack() {
        std::filesystem::create_directories(root + "en");
        std::filesystem::create_directories(root + "audio/sound");
        std::ofstream(root + "audio/sound/game_tower_upgrade_cancel.mp3") << "x";
    }
};

// Floor: one stat() of the file's full path.
void FilesStatAlone(benchmark::State& state) {
    Pack pack;
    std::string path = pack.root + "audio/sound/game_tower_upgrade_cancel.mp3";
    struct stat info;
    for (auto _ : state) benchmark::DoNotOptimize(::stat(path.c_str(), &info));
}
BENCHMARK(FilesStatAlone);

// The game's search paths miss in "en" before finding the file in the root; the lookup is remembered.
void FilesFullPathThroughSearchPaths(benchmark::State& state) {
    Pack pack;
    bench_support::SavedFileLookup saved;
    auto& files = engine::FileUtils::shared();
    files.setResourceRoot(pack.root);
    files.setSearchPaths({"en", "", "en", ""});
    for (auto _ : state)
        benchmark::DoNotOptimize(files.fullPath("audio/sound/game_tower_upgrade_cancel.mp3"));
}
BENCHMARK(FilesFullPathThroughSearchPaths);

}  // namespace
