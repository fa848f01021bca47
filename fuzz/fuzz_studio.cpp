// Editor scene files come from disk: parsing, building and playing any text must not crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/scene/Node.h"
#include "engine/studio/StudioFile.h"
#include "engine/studio/Timeline.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initializer runs once, so the silent sink is installed on the first input and kept
    // for later ones.
    static const bool quiet = (Log::setSink([](std::string_view, std::string_view) {}), true);
    (void)quiet;
    RefPtr<StudioFile> file =
        StudioFile::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.csb");
    if (file) {
        RefPtr<Node> root = file->createNode();
        RefPtr<Timeline> timeline = file->createTimeline();
        if (root) {
            timeline->startWithTarget(root.get());
            timeline->setFrameEventCallback([](const FrameEvent&) {});
            timeline->playFromFrame(0, true);
            // Steps of 1/60, 1/60, 5 and 1/60: the third makes playback jump much further than one
            // frame, and the last goes on from there.
            for (int i = 0; i < 4; ++i) timeline->step(i == 2 ? 5.f : 1.f / 60);
            for (const auto& animation : timeline->getData().animations) {
                timeline->play(animation.name, false);
                timeline->step(0);
                timeline->step(1.f);
            }
            timeline->stop();
        }
    }
    // The file, root and timeline have gone out of scope by now, so draining here keeps pooled
    // objects from piling up over many inputs.
    ReleasePool::current().drain();
    return 0;
}
