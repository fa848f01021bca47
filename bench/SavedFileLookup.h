#pragma once

#include <string>
#include <vector>

#include "engine/resources/FileUtils.h"

namespace bench_support {

// Puts the file lookup's resource root and search paths back as they were, so that a benchmark that
// points them elsewhere leaves the later ones their files.
class SavedFileLookup {
public:
    SavedFileLookup()
        : root_(engine::FileUtils::shared().resourceRoot()),
          paths_(engine::FileUtils::shared().searchPaths()) {}
    ~SavedFileLookup() {
        engine::FileUtils& files = engine::FileUtils::shared();
        files.setResourceRoot(root_);
        files.setSearchPaths(paths_);
    }
    SavedFileLookup(const SavedFileLookup&) = delete;
    SavedFileLookup& operator=(const SavedFileLookup&) = delete;

private:
    std::string root_;
    std::vector<std::string> paths_;
};

}  // namespace bench_support
