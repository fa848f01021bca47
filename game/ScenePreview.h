#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"

// One scene description shown on its own, for the author writing it: a layer becomes the scene's
// main layer, any other node sits on an empty one. While watching, the description files are
// checked twice a second and the scene is built again when any of them changed (the file itself,
// and every file under the content's "ini" folder, where its templates live), so edits show in the
// running game. A rebuild that fails keeps the last scene that built. Main thread only.
class ScenePreview : public engine::Ref {
public:
    static constexpr float kCheckInterval = 0.5f;

    // Runs the scene (as the director's first or next scene); false, with a log line, when the
    // description does not build.
    static bool show(const std::string& path, bool watch);
    // Ends the watching, if any.
    static void stop();

    explicit ScenePreview(std::string path);

private:
    std::uint64_t fingerprint() const;
    void check();

    std::string path_;
    std::uint64_t seen_ = 0;
};
