// Buttons, timers and units run named event lists all the time. Running a list of four events by
// name beside a floor that finds the same four events by name in a map and calls them.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "app/core/IntrusivePtr.h"
#include "engine/core/ReleasePool.h"
#include "framework/core/EventBase.h"
#include "framework/core/Factory.h"
#include "framework/nodes/NodeExt_.h"

namespace {

class CountEvent : public EventBase {
public:
    void execute(NodeExt*) override { benchmark::DoNotOptimize(++count); }
    std::string getParam(const std::string&) const override { return ""; }
    int count = 0;
};

constexpr int kEvents = 4;

IntrusivePtr<NodeExt_> nodeWithList() {
    Factory::shared().book<CountEvent>("benchcount");
    pugi::xml_document document;
    document.load_string(
        R"(<events><list name="on_tick"><benchcount/><benchcount/><benchcount/><benchcount/></list></events>)");
    IntrusivePtr<NodeExt_> node = make_intrusive<NodeExt_>();
    node->init();
    node->loadEvents(document.first_child());
    return node;
}

void BM_RunEvent(benchmark::State& state) {
    IntrusivePtr<NodeExt_> node = nodeWithList();
    for (auto _ : state) benchmark::DoNotOptimize(node->runEvent("on_tick"));
    state.SetItemsProcessed(state.iterations() * kEvents);
    engine::ReleasePool::current().drain();
}
BENCHMARK(BM_RunEvent);

// Floor: the list found by name in a map of lists and its events called in order, nothing held.
void BM_RunEvent_Floor(benchmark::State& state) {
    IntrusivePtr<NodeExt_> node = nodeWithList();
    std::map<std::string, std::vector<IntrusivePtr<EventBase>>, std::less<>> lists;
    lists["on_tick"] = node->getEventsList("on_tick")->events();
    for (auto _ : state) {
        auto found = lists.find(std::string_view("on_tick"));
        for (const IntrusivePtr<EventBase>& event : found->second) event->execute(node.get());
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
    engine::ReleasePool::current().drain();
}
BENCHMARK(BM_RunEvent_Floor);

}  // namespace
