/*
 * Loads a save file made of arbitrary bytes, calls the store's readers and writers, saves, and
 * checks the result with a separate XML parse. The folder and the shared UserData outlive a run,
 * so each input first removes the side files and overwrites the save.
 */
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <pugixml.hpp>

#include "app/services/UserData.h"
#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"

namespace {

std::string folder;

void put(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) abort();
    if (size && std::fwrite(data, 1, size, file) != size) abort();
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setSink([](std::string_view, std::string_view) {});
    char pattern[] = "/tmp/fuzz_user_data_XXXXXX";
    if (!mkdtemp(pattern)) abort();
    folder = std::string(pattern) + "/";
    std::atexit([] { std::filesystem::remove_all(folder); });
    engine::FileUtils::shared().setWritablePath(folder);
    return 0;
}

// Whatever the file holds, the start never fails and the next save writes a file that reads back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = folder + std::string(UserData::kFile);
    ::unlink((path + ".tmp").c_str());
    ::unlink((path + ".bad").c_str());
    put(path, data, size);

    UserData& store = UserData::shared();
    store.load();
    store.hero_getSelected();
    // The passed count comes from the loaded file and serves as the level index, so the input
    // decides which level is asked for.
    store.level_getScoresByIndex(store.level_getCountPassed(1), 1);
    store.bonusitem_add(0, store.bonusitem_count(0));
    store.write_string("fuzz_probe", std::string(reinterpret_cast<const char*>(data), size));
    if (!store.save()) abort();

    pugi::xml_document saved;
    if (!saved.load_file(path.c_str()) || std::strcmp(saved.document_element().name(), "root") != 0) abort();
    store.load();
    // The probe is compared with what pugixml reads from the saved file, not with the raw input,
    // because XML cannot carry every byte (a zero byte, for one).
    if (store.get_string("fuzz_probe") !=
        std::string(saved.child("root").child("fuzz_probe").attribute("value").value()))
        abort();
    return 0;
}
