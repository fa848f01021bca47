/*
 * Keeps a list of named shader programs and rebuilds them when the renderer reports that it was
 * recreated. program() builds one and passes it to add, which prunes the list, appends the entry
 * and makes sure the event listener is in place. The listener calls reload, which works through
 * the same list.
 */
#include "app/services/CustomShadersCache.h"

#include <algorithm>

#include "app/core/IntrusivePtr.h"
#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"

void CustomShadersCache::onCreate() {
    listen();
}

void CustomShadersCache::listen() {
    // Without this check each add would register another listener, and one event would rebuild the
    // programs several times.
    if (listener_ && listener_->isRegistered()) return;
    listener_ = engine::Director::instance().getInputDispatcher().addCustomEventListener(
        std::string(engine::InputDispatcher::kRendererRecreatedEvent), [this](void*) { reload(); });
}

IntrusivePtr<engine::ShaderProgram> CustomShadersCache::program(const std::string& name) {
    IntrusivePtr<engine::ShaderProgram> built = engine::ShaderProgram::createWithName(name);
    if (!built) return nullptr;
    IntrusivePtr<engine::ShaderProgram> program(built.get());
    add(name, program.get());
    return program;
}

void CustomShadersCache::add(const std::string& name, engine::ShaderProgram* program) {
    if (!program) return;
    dropUnused();
    entries_.emplace_back(name, program);
    listen();
}

void CustomShadersCache::remove(const engine::ShaderProgram* program) {
    std::erase_if(entries_, [program](const auto& entry) { return entry.second.get() == program; });
}

void CustomShadersCache::dropUnused() {
    // A count of 1 is the cache's own reference, so nobody else holds the program.
    std::erase_if(entries_, [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

void CustomShadersCache::reload() {
    dropUnused();
    for (auto& [name, program] : entries_) {
        program->reset();
        // A program without file paths has no source to read again, so it is only linked and its
        // uniforms refreshed.
        if (!program->vertexPath().empty())
            program->initWithFiles(program->vertexPath(), program->fragmentPath());
        program->link();
        program->updateUniforms();
        engine::Log::format("game", "CustomShadersCache: reload custom shader: [%s:%d]", name.c_str(),
                            int(program->handle()));
    }
}
