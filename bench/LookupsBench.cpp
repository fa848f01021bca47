// Configuration values, macros and translated texts are read on hot paths (every label, every
// frame of the battle's switches). Each lookup that hands out a view is measured beside a floor,
// the bare find in a map of the same shape; the lookups that return a copy are measured against
// the same floor, to show what the copy costs.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/Macros.h"
#include "app/services/Config.h"
#include "app/services/Language.h"

namespace {

constexpr int kKeys = 40;

std::string key(int i) {
    return "switch_" + std::to_string(i);
}
// Longer than any short-string buffer, as addresses and texts are.
std::string value(int i) {
    return "https://duel.example.org/api/v2/board/" + std::to_string(i);
}

// Every fifth key, so that the reads spread over the table.
std::vector<std::string> readKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; i += 5) keys.push_back(key(i));
    return keys;
}

std::map<std::string, std::string, std::less<>> floorTable() {
    std::map<std::string, std::string, std::less<>> table;
    for (int i = 0; i < kKeys; ++i) table.emplace(key(i), value(i));
    return table;
}

const Config& filledConfig() {
    static Config config;
    if (config.values().empty()) {
        std::string xml = "<config>";
        for (int i = 0; i < kKeys; ++i) xml += "<" + key(i) + ">" + value(i) + "</" + key(i) + ">";
        config.read(xml + "</config>");
    }
    return config;
}

void BM_ConfigLookup(benchmark::State& state) {
    const Config& config = filledConfig();
    const std::vector<std::string> keys = readKeys();
    for (auto _ : state)
        for (const std::string& k : keys) benchmark::DoNotOptimize(config.lookup(k).size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(keys.size()));
}
BENCHMARK(BM_ConfigLookup);

void BM_ConfigGet(benchmark::State& state) {
    const Config& config = filledConfig();
    const std::vector<std::string> keys = readKeys();
    for (auto _ : state)
        for (const std::string& k : keys) benchmark::DoNotOptimize(config.get(k).size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(keys.size()));
}
BENCHMARK(BM_ConfigGet);

// Floor of both: the find alone.
void BM_ConfigLookup_Floor(benchmark::State& state) {
    const auto table = floorTable();
    const std::vector<std::string> keys = readKeys();
    for (auto _ : state)
        for (const std::string& k : keys)
            benchmark::DoNotOptimize(table.find(std::string_view(k))->second.size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(keys.size()));
}
BENCHMARK(BM_ConfigLookup_Floor);

// The process-wide table holds these only while a benchmark runs.
class BenchMacros {
public:
    BenchMacros() {
        for (int i = 0; i < kKeys; ++i) Macros::set(key(i), value(i));
    }
    ~BenchMacros() {
        for (int i = 0; i < kKeys; ++i) Macros::erase(key(i));
    }
};

void BM_MacrosLookup(benchmark::State& state) {
    BenchMacros macros;
    const std::vector<std::string> keys = readKeys();
    for (auto _ : state)
        for (const std::string& k : keys) benchmark::DoNotOptimize(Macros::lookup(k).size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(keys.size()));
}
BENCHMARK(BM_MacrosLookup);

void BM_MacrosGet(benchmark::State& state) {
    BenchMacros macros;
    const std::vector<std::string> keys = readKeys();
    for (auto _ : state)
        for (const std::string& k : keys) benchmark::DoNotOptimize(Macros::get(k).size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(keys.size()));
}
BENCHMARK(BM_MacrosGet);

void BM_MacrosLookup_Floor(benchmark::State& state) {
    const auto table = floorTable();
    const std::vector<std::string> keys = readKeys();
    for (auto _ : state)
        for (const std::string& k : keys)
            benchmark::DoNotOptimize(table.find(std::string_view(k))->second.size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(keys.size()));
}
BENCHMARK(BM_MacrosLookup_Floor);

// Whole keys of the sample pack with texts longer than a short string, as labels use them.
const std::vector<std::string> kTextKeys = {"update_text", "online_noconnection_caption", "window_title",
                                            "loading"};

void BM_LanguageLookup(benchmark::State& state) {
    const Language& language = Language::shared();
    std::string scratch;
    for (auto _ : state)
        for (const std::string& text : kTextKeys)
            benchmark::DoNotOptimize(language.lookup(text, scratch).size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTextKeys.size()));
}
BENCHMARK(BM_LanguageLookup);

void BM_LanguageString(benchmark::State& state) {
    const Language& language = Language::shared();
    for (auto _ : state)
        for (const std::string& text : kTextKeys) benchmark::DoNotOptimize(language.string(text).size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTextKeys.size()));
}
BENCHMARK(BM_LanguageString);

// Floor of both: the find in the current pack.
void BM_LanguageLookup_Floor(benchmark::State& state) {
    const Language& language = Language::shared();
    const Language::Pack& pack = *language.packs().at(language.current());
    for (auto _ : state)
        for (const std::string& text : kTextKeys)
            benchmark::DoNotOptimize(pack.find(std::string_view(text))->second.size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(kTextKeys.size()));
}
BENCHMARK(BM_LanguageLookup_Floor);

}  // namespace
