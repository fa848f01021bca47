// Reading the value texts of scene descriptions: every "pos", "scale" and parameter list of a
// screen goes through these. Each is measured beside a floor that does the bare parsing work.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <vector>

#include "app/core/ParamCollection.h"
#include "app/core/conversions.h"

namespace {

std::vector<std::string> pointTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < 1000; ++i)
        texts.push_back(std::to_string(i * 3) + "." + std::to_string(i % 100) + "x-" +
                        std::to_string(i * 7 % 768) + ".5");
    return texts;
}

void BM_StrToPoint(benchmark::State& state) {
    const std::vector<std::string> texts = pointTexts();
    for (auto _ : state)
        for (const std::string& text : texts) benchmark::DoNotOptimize(strToPoint(text));
    state.SetItemsProcessed(state.iterations() * std::int64_t(texts.size()));
}
BENCHMARK(BM_StrToPoint);

// Floor: find the "x" and convert the two numbers, nothing else.
void BM_StrToPoint_Floor(benchmark::State& state) {
    const std::vector<std::string> texts = pointTexts();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            std::size_t x = text.find('x');
            float a = 0, b = 0;
            std::from_chars(text.data(), text.data() + x, a);
            std::from_chars(text.data() + x + 1, text.data() + text.size(), b);
            benchmark::DoNotOptimize(a + b);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(texts.size()));
}
BENCHMARK(BM_StrToPoint_Floor);

const std::string kParams =
    "damage:25,hp:##hp_base##,name:tower_laser,radius:120,rate:0.75,sound:shot\x01loud,speed";

void BM_ParamCollectionParse(benchmark::State& state) {
    for (auto _ : state) {
        ParamCollection params(kParams);
        benchmark::DoNotOptimize(params.size());
    }
}
BENCHMARK(BM_ParamCollectionParse);

// Floor: the same pairs cut and stored in a map, without unescaping or macro expansion.
void BM_ParamCollectionParse_Floor(benchmark::State& state) {
    for (auto _ : state) {
        std::map<std::string, std::string, std::less<>> values;
        std::string_view text = kParams;
        while (!text.empty()) {
            std::size_t comma = text.find(',');
            std::string_view piece = text.substr(0, comma);
            std::size_t colon = piece.find(':');
            values.emplace(piece.substr(0, colon),
                           colon == std::string_view::npos ? "" : piece.substr(colon + 1));
            text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        }
        benchmark::DoNotOptimize(values.size());
    }
}
BENCHMARK(BM_ParamCollectionParse_Floor);

}  // namespace
