/*
 * Reads an editor scene file into node descriptions and timeline data, then builds fresh trees and
 * timelines from them on request. load() only resolves the path and reads the text; parse() does
 * the rest and publishes a file object only when the parser succeeds.
 */
#include "engine/studio/StudioFile.h"

#include "engine/core/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/studio/StudioNodeBuilder.h"
#include "engine/studio/StudioParser.h"
#include "engine/studio/Timeline.h"

namespace engine {

RefPtr<StudioFile> StudioFile::load(const std::string& path) {
    std::string fullPath = FileUtils::shared().fullPath(path);
    if (fullPath.empty()) {
        Log::format("Studio", "%s: no such file", path.c_str());
        return nullptr;
    }
    return parse(FileUtils::shared().readText(fullPath), path);
}

RefPtr<StudioFile> StudioFile::parse(std::string_view xml, std::string path) {
    auto file = makeRef<StudioFile>();
    auto timeline = std::make_shared<TimelineData>();
    if (!StudioParser::parse(xml, path, file->nodes_, *timeline)) return nullptr;
    file->path_ = std::move(path);
    // The parser fills a mutable object, which is held as const from here on.
    file->timeline_ = std::move(timeline);
    return file;
}

Node* StudioFile::createNode() const {
    return autoreleased(StudioNodeBuilder(nodes_, path_).build());
}

Timeline* StudioFile::createTimeline() const {
    // Passes the shared pointer, so timelines can use the same data without parsing again.
    return Timeline::create(timeline_);
}

}  // namespace engine
