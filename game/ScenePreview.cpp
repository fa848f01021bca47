#include "game/ScenePreview.h"

#include <filesystem>
#include <utility>

#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "framework/core/xmlLoader.h"
#include "framework/nodes/SmartScene.h"
#include "game/ContentLinter.h"

namespace {

constexpr const char* kTimerKey = "scene_preview_tick";

IntrusivePtr<ScenePreview>& current() {
    static IntrusivePtr<ScenePreview> preview;
    return preview;
}

void addStamp(std::map<std::string, std::pair<std::int64_t, std::uintmax_t>>& stamps,
              const std::filesystem::path& file) {
    std::error_code error;
    auto time = std::filesystem::last_write_time(file, error);
    if (error) return;
    std::uintmax_t size = std::filesystem::file_size(file, error);
    stamps[file.string()] = {std::int64_t(time.time_since_epoch().count()), error ? 0 : size};
}

// A path under the content root as the content names it, any other as it is.
std::string contentName(const std::string& full) {
    std::filesystem::path root(engine::FileUtils::shared().resourceRoot());
    std::filesystem::path relative = std::filesystem::path(full).lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") return full;
    return relative.generic_string();
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

ScenePreview::ScenePreview(std::string path, bool watch) : path_(std::move(path)), watch_(watch) {}

bool ScenePreview::show(const std::string& path, bool watch) {
    stop();
    auto preview = make_intrusive<ScenePreview>(path, watch);
    // Taken before the build, so that an edit made while it runs is not missed.
    if (watch) preview->seen_ = preview->stamps();
    if (!preview->build(true)) return false;
    if (watch)
        engine::Log::format("main", "watching %s and the files under ini/; saved changes show at once",
                            path.c_str());
    engine::Director::instance().getScheduler().schedule(
        preview.get(), kTimerKey, [raw = preview.get()](float delta) { raw->tick(delta); });
    current() = std::move(preview);
    return true;
}

void ScenePreview::stop() {
    if (!current()) return;
    engine::Director::instance().getScheduler().unscheduleAll(current().get());
    current().reset();
}

// The checker's complaints first, so that a node that vanished or a file that does not build has
// its reason in the log; then the build itself, as the game makes it. What the checker could not
// build (or would not, as the game could not finish it) is not tried again.
bool ScenePreview::build(bool report) {
    ContentLinter linter;
    std::vector<LintFinding> findings = linter.check(path_);
    if (report)
        for (const LintFinding& finding : findings)
            engine::Log::write("main", ContentLinter::describe(finding));
    IntrusivePtr<engine::Node> node = linter.lastFailure().empty() ? xmlLoader::load_node(path_) : nullptr;
    if (!node) {
        std::string why = linter.lastFailure().empty() ? "the loader made no node" : linter.lastFailure();
        engine::Log::format("main", "the scene description %s could not be built: %s", path_.c_str(),
                            why.c_str());
        return false;
    }
    IntrusivePtr<engine::Layer> layer(dynamic_cast<engine::Layer*>(node.get()));
    if (!layer) {
        layer = engine::Layer::create();
        layer->addChild(node.get());
    }
    SmartScene* scene = SmartScene::create(layer.get());
    scene->setName(path_);
    engine::Director::instance().replaceScene(scene);
    shown_ = std::move(node);
    sinceBuild_ = 0;
    return true;
}

void ScenePreview::tick(float delta) {
    sinceBuild_ += delta;
    sinceCheck_ += delta;
    // At most one rebuild per interval, so a dialog that closes at once does not rebuild every frame.
    if (shown_ && !shown_->getParent() && sinceBuild_ >= kCheckInterval) {
        engine::Log::format("main", "%s closed itself; it is built and shown again", path_.c_str());
        if (!build(false)) shown_.reset();
    }
    if (watch_ && sinceCheck_ >= kCheckInterval) {
        sinceCheck_ = 0;
        checkFiles();
    }
}

void ScenePreview::checkFiles() {
    Stamps now = stamps();
    if (now == seen_) return;
    std::vector<std::string> changed = changedSince(now);
    seen_ = std::move(now);
    // Files may have appeared or vanished; the file lookup must look again.
    engine::FileUtils::shared().purgeCache();
    // The description itself needs no naming twice; a template or another file does.
    std::string self = contentName(engine::FileUtils::shared().fullPath(path_));
    bool alone = changed.size() == 1 && changed.front() == self;
    std::string files = joined(changed);
    std::string subject = alone ? "" : " " + path_;
    if (build(true))
        engine::Log::format("main", "%s changed and%s was built again", files.c_str(), subject.c_str());
    else
        engine::Log::format("main", "%s changed but%s does not build; the last scene that built stays",
                            files.c_str(), subject.c_str());
}

std::vector<std::string> ScenePreview::changedSince(const Stamps& now) const {
    std::vector<std::string> changed;
    for (const auto& [file, stamp] : now) {
        auto before = seen_.find(file);
        if (before == seen_.end() || before->second != stamp) changed.push_back(contentName(file));
    }
    for (const auto& [file, stamp] : seen_)
        if (!now.count(file)) changed.push_back(contentName(file) + " (removed)");
    return changed;
}

ScenePreview::Stamps ScenePreview::stamps() const {
    engine::FileUtils& files = engine::FileUtils::shared();
    Stamps result;
    std::error_code error;
    std::filesystem::path ini = std::filesystem::path(files.resourceRoot()) / "ini";
    for (std::filesystem::recursive_directory_iterator it(ini, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file(error)) addStamp(result, it->path());
    // A description outside the folder, or one found through another search path.
    if (std::string own = files.fullPath(path_); !own.empty()) addStamp(result, own);
    return result;
}
