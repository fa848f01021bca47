#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

// One scene description shown on its own, for the author writing it: a layer becomes the scene's
// main layer, any other node sits on an empty one. Each build first logs what the content checker
// finds in the file, as the linter prints it, and a file that does not build says why (one the
// checker would not build, as its build would not end in time, is not built here either). A shown
// node that leaves its scene (a dialog that closes itself) is built and shown again. While
// watching, the description files are checked twice a second and the scene is built again when
// any of them changed (the file itself, and every file under the content's "ini" folder, where
// its templates live), naming the files that changed; a rebuild that fails keeps the last scene
// that built. Main thread only.
class ScenePreview : public engine::Ref {
public:
    static constexpr float kCheckInterval = 0.5f;

    // Runs the scene (as the director's first or next scene); false, with log lines that say
    // why, when the description does not build.
    static bool show(const std::string& path, bool watch);
    // Ends the preview's checks, if any.
    static void stop();

    ScenePreview(std::string path, bool watch);

private:
    // Each file's modification time and size, by full path.
    using Stamps = std::map<std::string, std::pair<std::int64_t, std::uintmax_t>>;

    Stamps stamps() const;
    // `report`: log the checker's findings first.
    bool build(bool report);
    void tick(float delta);
    void checkFiles();
    std::vector<std::string> changedSince(const Stamps& now) const;

    std::string path_;
    bool watch_;
    Stamps seen_;
    IntrusivePtr<engine::Node> shown_;
    float sinceBuild_ = 0;
    float sinceCheck_ = 0;
};
