// Any file handed to the content checker, as an editor scene file when it mentions "<studio" and
// as a description otherwise, in the game's environment over the sample content: the check ends,
// within the stack, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/core/IntrusivePtr.h"
#include "app/services/UserData.h"
#include "engine/actions/AnimationCache.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/platform/HeadlessView.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/Director.h"
#include "game/ContentLinter.h"
#include "game/GameApplication.h"
#include "index_ranges.h"

namespace {

// The game's writable folder and the input's, gone when the run ends.
struct Scratch {
    std::string folder;
    ~Scratch() {
        std::error_code error;
        if (!folder.empty()) std::filesystem::remove_all(folder, error);
    }
};

std::string& scratch() {
    static Scratch instance;
    return instance.folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setSink([](std::string_view, std::string_view) {});
    std::string pattern = (std::filesystem::temp_directory_path() / "deckguard-fuzz-lint-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    scratch() = pattern + "/";
    engine::FileUtils::shared().setWritablePath(scratch());
    UserData::shared().load();
    engine::Director::instance().setView(make_intrusive<engine::HeadlessView>(engine::Size{1366, 768}).get());
    static GameApplication application;
    if (!application.launch()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (asksForHugeIndexRanges(text)) return -1;
    std::string path =
        scratch() + (text.find("<studio") != std::string_view::npos ? "input.csb" : "input.xml");
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), std::streamsize(size));
    engine::FileUtils::shared().purgeCache();
    ContentLinter().check(path);
    engine::AnimationCache::instance().clear();
    engine::ReleasePool::current().drain();
    return 0;
}
