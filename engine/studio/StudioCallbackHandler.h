#pragma once

#include <functional>
#include <string>

namespace engine {

class Ref;

// Implemented by a class that an editor scene file builds through a reader (see
// StudioNodeReader): the loader asks it for the callbacks its buttons name and tells it when the
// tree is complete. It answers for every button in its subtree that no nearer such class owns.
class StudioCallbackHandler {
public:
    using ClickCallback = std::function<void(Ref* sender)>;

    virtual ~StudioCallbackHandler() = default;

    // The callback for a button's onclick name; the sender is the button. Empty for none (logged).
    virtual ClickCallback onLocateClickCallback(const std::string& callbackName) { return {}; }
    // Called once the whole tree of the file is built and its properties applied, before the
    // loader returns it; deeper classes are told first. `path` is the file's path.
    virtual void onStudioFileLoaded(const std::string& path) {}
};

}  // namespace engine
