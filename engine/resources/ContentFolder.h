#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A content folder named by a person, as every tool's --resources takes it. Lookups hand found
// paths back to the lookup (a sound's full path to the mixer, an atlas's image beside it), and a
// relative root would be taken inside itself again; so the name is resolved once, at start,
// against the working directory.
class ContentFolder {
public:
    // The folder's absolute path; nothing, with a message for the user in `error`, when it does
    // not exist, is not a folder or holds no ini/ folder.
    static std::optional<std::string> resolve(std::string_view given, std::string& error);
};

}  // namespace engine
