#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/RefPtr.h"
#include "engine/render/ShaderProgram.h"

namespace engine {

// The process-wide registry of programs by name. "default" (texture x vertex colour) and
// "grayscale" (the same, turned to luminance with alpha kept) always exist.
class ShaderCache {
public:
    static constexpr const char* kDefault = "default";
    static constexpr const char* kGrayscale = "grayscale";

    static ShaderCache& shared();

    // A registered program, or null.
    ShaderProgram* find(const std::string& name);
    // A registered program, else the one built from name + ".vsh" / ".fsh" (registered on success);
    // null when neither exists.
    ShaderProgram* getOrLoad(const std::string& name);
    void add(const std::string& name, ShaderProgram* program);
    ShaderProgram* defaultProgram() { return find(kDefault); }

    // After a lost context: every program is reset, re-read from its files when it has them,
    // linked again and its uniforms re-applied.
    void reloadAll();

    static const char* defaultVertexSource();
    static const char* defaultFragmentSource();
    static const char* grayscaleFragmentSource();

private:
    ShaderCache();
    std::unordered_map<std::string, RefPtr<ShaderProgram>> programs_;
};

}  // namespace engine
