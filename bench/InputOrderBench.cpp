// A touch in battle: 10,000 units whose local z changes every frame, and a few buttons that listen
// for touches. The floor is the same touch when nothing was reordered since the last one.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"
#include "engine/runtime/TouchListener.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

constexpr int kGroups = 100;
constexpr int kPerGroup = 100;
constexpr int kButtons = 20;

class Battlefield {
public:
    Battlefield() {
        Director::instance().reset();
        root_ = makeRef<Node>();
        Node* board = Node::create();
        root_->addChild(board);
        for (int g = 0; g < kGroups; ++g) {
            Node* group = Node::create();
            board->addChild(group);
            for (int i = 0; i < kPerGroup; ++i) {
                Node* unit = Node::create();
                group->addChild(unit, i % 7);
                units_.push_back(unit);
            }
        }
        Node* panel = Node::create();
        root_->addChild(panel, 10);
        for (int b = 0; b < kButtons; ++b) {
            Node* button = Node::create();
            panel->addChild(button, b % 3);
            TouchListener* listener = TouchListener::create();
            listener->onTouchBegan = [](Touch*) { return false; };
            input().addListenerWithSceneGraphPriority(listener, button);
        }
        root_->onEnter();
        touch();
    }
    ~Battlefield() {
        root_->onExit();
        root_.reset();
        Director::instance().reset();
    }
    static InputDispatcher& input() { return Director::instance().getInputDispatcher(); }
    static void touch() {
        input().touchesBegan({{1, {10, 10}}});
        input().touchesEnded({{1, {10, 10}}});
    }
    // One unit steps in front of another, as moving units do every frame.
    void reorder() {
        Node* unit = units_[next_++ % units_.size()];
        unit->setLocalZOrder(unit->getLocalZOrder() ^ 1);
    }

private:
    RefPtr<Node> root_;
    std::vector<Node*> units_;
    std::size_t next_ = 0;
};

void BM_InputTouchAfterReorder(benchmark::State& state) {
    Battlefield field;
    for (auto _ : state) {
        field.reorder();
        Battlefield::touch();
    }
}
BENCHMARK(BM_InputTouchAfterReorder);

void BM_InputTouchFloor(benchmark::State& state) {
    Battlefield field;
    for (auto _ : state) Battlefield::touch();
}
BENCHMARK(BM_InputTouchFloor);

}  // namespace
