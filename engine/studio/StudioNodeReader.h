#pragma once

namespace engine {

class Node;

// Creates the custom class an editor scene file names with reader="…". The loader then applies
// the element's properties and builds its children like for any other node; a class that also
// implements StudioCallbackHandler gets its buttons' callbacks and the loaded hook.
//
// Readers are registered by name with StudioLoader and must outlive their registration
// (process-wide instances).
class StudioNodeReader {
public:
    virtual ~StudioNodeReader() = default;

    // Constructs the class, runs its initialisation and hands it to the release pool; null when
    // the initialisation fails (the element and its children are then skipped).
    virtual Node* createNode() = 0;
};

}  // namespace engine
