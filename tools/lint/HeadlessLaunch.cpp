/*
 * Sets up the game without a window and takes it down again when the object is destroyed, so the
 * object must outlive all use of the game. The writable path is pointed at a fresh scratch folder
 * before user data is loaded, and the view is set before the launch.
 */
#include "tools/lint/HeadlessLaunch.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/core/IntrusivePtr.h"
#include "app/services/UserData.h"
#include "engine/platform/HeadlessView.h"
#include "engine/resources/ContentFolder.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/Director.h"
#include "game/GameApplication.h"

HeadlessLaunch::~HeadlessLaunch() {
    // The director is reset before the scratch folder is deleted, while the game's files still
    // exist.
    if (launched_) engine::Director::instance().reset();
    std::error_code error;
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_, error);
}

bool HeadlessLaunch::start(const std::string& resources, std::string& error) {
    if (!resources.empty()) {
        std::optional<std::string> folder = engine::ContentFolder::resolve(resources, error);
        if (!folder) return false;
        engine::FileUtils::shared().setResourceRoot(*folder);
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "deckguard-tool-XXXXXX").string();
    // mkdtemp overwrites the X's in pattern itself; on failure it returns null and scratch_ stays
    // empty.
    if (char* made = mkdtemp(pattern.data())) scratch_ = made;
    if (scratch_.empty()) {
        error = "cannot make a scratch folder";
        return false;
    }
    engine::FileUtils::shared().setWritablePath(scratch_);
    UserData::shared().load();
    engine::Director& director = engine::Director::instance();
    director.setView(make_intrusive<engine::HeadlessView>(engine::Size{1366, 768}).get());
    GameApplication application;
    // Set before the launch, so that a launch that fails halfway is reset too.
    launched_ = true;
    if (!application.launch()) {
        error = "the game's launch failed";
        return false;
    }
    return true;
}
