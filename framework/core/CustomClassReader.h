#pragma once

#include <utility>

#include "app/core/IntrusivePtr.h"
#include "engine/studio/StudioNodeReader.h"

// The editor-file reader of one game class, so that an editor scene file naming it with
// reader="…" makes that class: the reader constructs it, runs its init() and hands it to the
// release pool; the file's loader then applies the editor properties. One process-wide instance
// per class, made on first request, as the loader keeps readers for good.
template <class T>
class CustomClassReader : public engine::StudioNodeReader {
public:
    static CustomClassReader& getInstance() {
        static CustomClassReader reader;
        return reader;
    }

    // Null when init() fails; the file's element is then skipped.
    engine::Node* createNode() override {
        auto node = make_intrusive<T>();
        return node->init() ? engine::autoreleased(std::move(node)) : nullptr;
    }

private:
    CustomClassReader() = default;
};
