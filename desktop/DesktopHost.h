#pragma once

#include <string>

#include "desktop/HostOptions.h"
#include "engine/core/RefPtr.h"
#include "game/GameEntry.h"

namespace engine {
class SdlWindowView;
class View;
}  // namespace engine
class FrameCapture;
class GameLibrary;

// The desktop application: chooses the view (a window, else offscreen, else nothing drawn),
// starts the game library or the demo scene, and runs the main loop until the window closes or
// the frames asked for have run.
class DesktopHost {
public:
    // gameDirectory holds the game library (the executable's own folder).
    DesktopHost(HostOptions options, std::string gameDirectory);
    ~DesktopHost();

    // The process exit code: 0 after a normal run.
    int run();

private:
    enum class Drawing { window, offscreen, nothing };

    void openView(const DeckguardContextAttributes& bits);
    bool startGame(GameLibrary& game);
    void loop();
    int finish(GameLibrary* game);

    HostOptions options_;
    std::string gameDirectory_;
    Drawing drawing_ = Drawing::nothing;
    std::string lastScene_;
    engine::RefPtr<engine::View> view_;
    engine::RefPtr<engine::SdlWindowView> window_;
    engine::RefPtr<FrameCapture> capture_;
    int framesRun_ = 0;
};
