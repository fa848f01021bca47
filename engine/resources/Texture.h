#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

// An image the renderer can sample. Its pixel size is known without a GPU.
class Texture : public Ref {
public:
    Texture(int pixelWidth, int pixelHeight, std::string path = {})
        : pixelWidth_(pixelWidth), pixelHeight_(pixelHeight), path_(std::move(path)) {}

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    Size contentSize() const { return {float(pixelWidth_), float(pixelHeight_)}; }
    const std::string& path() const { return path_; }

private:
    int pixelWidth_;
    int pixelHeight_;
    std::string path_;
};

}  // namespace engine
