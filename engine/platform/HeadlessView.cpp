/*
 * Stores injected input as closures and replays them, in the order they came, when pollEvents()
 * runs. Each closure keeps its own copy of the arguments, and pixel positions are mapped to design
 * units only at delivery, so the mapping in force at that moment applies.
 */
#include "engine/platform/HeadlessView.h"

#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"

namespace engine {

namespace {

std::vector<InputDispatcher::TouchPoint> at(int id, Vec2 pixel) {
    return {{id, Director::instance().convertFrameToDesign(pixel)}};
}

}  // namespace

bool HeadlessView::pollEvents() {
    std::vector<std::function<void(InputDispatcher&)>> events;
    // Swapping first means input queued by a handler during the loop waits for the next poll
    // instead of changing the vector being walked.
    events.swap(events_);
    InputDispatcher& input = Director::instance().getInputDispatcher();
    for (auto& event : events) event(input);
    // Input queued before close() is still delivered by this call.
    return !closed_;
}

void HeadlessView::touchBegan(int id, Vec2 pixel) {
    queue([=](InputDispatcher& input) { input.touchesBegan(at(id, pixel)); });
}

void HeadlessView::touchMoved(int id, Vec2 pixel) {
    queue([=](InputDispatcher& input) { input.touchesMoved(at(id, pixel)); });
}

void HeadlessView::touchEnded(int id, Vec2 pixel) {
    queue([=](InputDispatcher& input) { input.touchesEnded(at(id, pixel)); });
}

void HeadlessView::touchCancelled(int id, Vec2 pixel) {
    queue([=](InputDispatcher& input) { input.touchesCancelled(at(id, pixel)); });
}

void HeadlessView::keyPressed(KeyCode key) {
    queue([=](InputDispatcher& input) { input.keyPressed(key); });
}

void HeadlessView::keyReleased(KeyCode key) {
    queue([=](InputDispatcher& input) { input.keyReleased(key); });
}

void HeadlessView::mouseScrolled(Vec2 amount) {
    queue([=](InputDispatcher& input) { input.mouseScrolled(amount); });
}

void HeadlessView::mouseMoved(Vec2 pixel) {
    queue(
        [=](InputDispatcher& input) { input.mouseMoved(Director::instance().convertFrameToDesign(pixel)); });
}

}  // namespace engine
