// The battle counts kills and purchases many times a frame. A frame of achievement counting (the
// counter changes and the one save at the frame's end) beside a floor that writes the same values
// into the store and saves once, which is the least any durable store can do per frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/services/MainThreadFunc.h"
#include "app/services/UserData.h"
#include "engine/resources/FileUtils.h"

namespace {

constexpr int kCountsPerFrame = 200;

// The store on a scratch folder of its own, with one achievement type to count; the writable
// folder and the search paths are put back afterwards.
class CountingStore {
public:
    CountingStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "deckguard-bench-XXXXXX").string();
        folder_ = mkdtemp(pattern.data()) ? pattern : std::string();
        std::filesystem::create_directories(folder_ + "/ini");
        std::ofstream(folder_ + "/ini/achievements.xml")
            << R"(<a><x type="kills" id="k" value="1000000000"/></a>)";
        auto& files = engine::FileUtils::shared();
        paths_ = files.searchPaths();
        files.setWritablePath(folder_);
        files.setSearchPaths({folder_ + "/"});
        UserData& store = UserData::shared();
        store.load();
        store.loadAchievements();
        store.loopAchievements();
    }
    ~CountingStore() {
        auto& files = engine::FileUtils::shared();
        files.setSearchPaths(paths_);
        files.setWritablePath("");
        std::filesystem::remove_all(folder_);
    }

private:
    std::string folder_;
    std::vector<std::string> paths_;
};

void BM_AchievementCountsOfAFrame(benchmark::State& state) {
    CountingStore scratch;
    UserData& store = UserData::shared();
    for (auto _ : state) {
        for (int i = 0; i < kCountsPerFrame; ++i) store.achievementCounter("kills", 1);
        // The frame's end, where the batched save runs.
        MainThreadFunc::shared().drain();
    }
    state.SetItemsProcessed(state.iterations() * kCountsPerFrame);
}
BENCHMARK(BM_AchievementCountsOfAFrame);

// Floor: the same values written straight into the store, then one save.
void BM_AchievementCountsOfAFrame_Floor(benchmark::State& state) {
    CountingStore scratch;
    UserData& store = UserData::shared();
    int value = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCountsPerFrame; ++i) store.write<int>("ach_kills", ++value);
        store.save();
    }
    state.SetItemsProcessed(state.iterations() * kCountsPerFrame);
}
BENCHMARK(BM_AchievementCountsOfAFrame_Floor);

}  // namespace
