#include "game/ScenePreview.h"

#include <filesystem>
#include <functional>
#include <utility>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "framework/core/xmlLoader.h"
#include "framework/nodes/SmartScene.h"

namespace {

constexpr const char* kTimerKey = "scene_preview_check";

IntrusivePtr<ScenePreview>& watching() {
    static IntrusivePtr<ScenePreview> preview;
    return preview;
}

// Null, with a log line, when the description does not build.
SmartScene* build(const std::string& path) {
    IntrusivePtr<engine::Node> node = xmlLoader::load_node(path);
    if (!node) {
        engine::Log::format("main", "the scene description %s could not be built (see the lines above)",
                            path.c_str());
        return nullptr;
    }
    IntrusivePtr<engine::Layer> layer(dynamic_cast<engine::Layer*>(node.get()));
    if (!layer) {
        layer = engine::Layer::create();
        layer->addChild(node.get());
    }
    SmartScene* scene = SmartScene::create(layer.get());
    scene->setName(path);
    return scene;
}

void mix(std::uint64_t& hash, std::uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
}

void mixFile(std::uint64_t& hash, const std::filesystem::path& file) {
    std::error_code error;
    auto time = std::filesystem::last_write_time(file, error);
    if (error) return;
    std::uintmax_t size = std::filesystem::file_size(file, error);
    mix(hash, std::hash<std::string>()(file.string()));
    mix(hash, std::uint64_t(time.time_since_epoch().count()));
    mix(hash, error ? 0 : std::uint64_t(size));
}

}  // namespace

ScenePreview::ScenePreview(std::string path) : path_(std::move(path)) {}

bool ScenePreview::show(const std::string& path, bool watch) {
    stop();
    // Taken before the build, so that an edit made while it runs is not missed.
    IntrusivePtr<ScenePreview> preview;
    if (watch) {
        preview = make_intrusive<ScenePreview>(path);
        preview->seen_ = preview->fingerprint();
    }
    SmartScene* scene = build(path);
    if (!scene) return false;
    engine::Director::instance().replaceScene(scene);
    if (!preview) return true;
    engine::Log::format("main", "watching %s and the files under ini/; saved changes show at once",
                        path.c_str());
    engine::Director::instance().getScheduler().schedule(
        preview.get(), kTimerKey, [raw = preview.get()](float) { raw->check(); }, kCheckInterval);
    watching() = std::move(preview);
    return true;
}

void ScenePreview::stop() {
    if (!watching()) return;
    engine::Director::instance().getScheduler().unscheduleAll(watching().get());
    watching().reset();
}

std::uint64_t ScenePreview::fingerprint() const {
    engine::FileUtils& files = engine::FileUtils::shared();
    std::uint64_t hash = 0;
    std::error_code error;
    std::filesystem::path ini = std::filesystem::path(files.resourceRoot()) / "ini";
    for (std::filesystem::recursive_directory_iterator it(ini, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file(error)) mixFile(hash, it->path());
    // A description outside the folder, or one found through another search path.
    if (std::string own = files.fullPath(path_); !own.empty()) mixFile(hash, own);
    return hash;
}

void ScenePreview::check() {
    std::uint64_t now = fingerprint();
    if (now == seen_) return;
    seen_ = now;
    // Files may have appeared or vanished; the file lookup must look again.
    engine::FileUtils::shared().purgeCache();
    if (SmartScene* scene = build(path_)) {
        engine::Director::instance().replaceScene(scene);
        engine::Log::format("main", "%s changed and was built again", path_.c_str());
    } else {
        engine::Log::format("main", "%s changed but does not build; the last scene that built stays",
                            path_.c_str());
    }
}
