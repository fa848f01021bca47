#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/core/Singlton.h"
#include "engine/render/ShaderProgram.h"
#include "engine/runtime/CustomEventListener.h"

// The game's own shader programs, rebuilt from their files when the graphics context was lost and
// recreated ("event_renderer_recreated"). Every caller gets a program of its own, so per-caller
// uniforms never leak between callers; the cache keeps an entry only while someone else holds the
// program, so only live programs are rebuilt and the list stays as long as the set of users.
// Main thread only.
class CustomShadersCache : public Singlton<CustomShadersCache> {
public:
    // A new program from name + ".vsh" and name + ".fsh", added under name; null when the files
    // are missing or do not link.
    IntrusivePtr<engine::ShaderProgram> program(const std::string& name);
    void add(const std::string& name, engine::ShaderProgram* program);
    // The caller is done with the program: its entry goes at once.
    void remove(const engine::ShaderProgram* program);

    // For every entry: reset, read its files again, link, refresh its uniforms, and log
    // "CustomShadersCache: reload custom shader: [name:handle]".
    void reload();

    std::size_t size() const { return entries_.size(); }

protected:
    void onCreate() override;

private:
    // Entries whose program only the cache still holds belong to callers that let go without
    // remove(); they are dropped whenever the list changes.
    void dropUnused();
    // The director's reset (tests) drops every listener, so adding an entry listens again if needed.
    void listen();

    std::vector<std::pair<std::string, IntrusivePtr<engine::ShaderProgram>>> entries_;
    IntrusivePtr<engine::CustomEventListener> listener_;
};
