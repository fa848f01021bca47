#pragma once

#include <functional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/runtime/KeyCode.h"
#include "engine/runtime/View.h"

namespace engine {

class InputDispatcher;

// A view without a window or renderer: a fixed frame size and input the caller injects. Events
// are queued in frame pixels (origin top-left, y down, as windows report them) and delivered to
// the director's input dispatcher, mapped to design units, at the next pollEvents() - that is,
// at the point of the frame where a real window delivers its events.
class HeadlessView : public View {
public:
    explicit HeadlessView(Size frameSize) : frameSize_(frameSize) {}

    Size frameSize() const override { return frameSize_; }
    void setFrameSize(Size size) { frameSize_ = size; }
    bool pollEvents() override;
    // The next pollEvents() reports the window closed.
    void close() { closed_ = true; }

    void touchBegan(int id, Vec2 pixel);
    void touchMoved(int id, Vec2 pixel);
    void touchEnded(int id, Vec2 pixel);
    void touchCancelled(int id, Vec2 pixel);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    void mouseScrolled(Vec2 amount);
    void mouseMoved(Vec2 pixel);
    std::size_t pendingEvents() const { return events_.size(); }

private:
    void queue(std::function<void(InputDispatcher&)> event) { events_.push_back(std::move(event)); }

    Size frameSize_;
    std::vector<std::function<void(InputDispatcher&)>> events_;
    bool closed_ = false;
};

}  // namespace engine
