#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/studio/StudioData.h"

namespace engine {

class Node;
class Timeline;

// An editor scene file read into memory once; any number of node trees and timelines are made
// from it. Immutable after parsing.
class StudioFile : public Ref {
public:
    // Reads the file through the search paths; null (logged) when missing or unusable.
    static RefPtr<StudioFile> load(const std::string& path);
    // `path` names the file in log lines and is what the loaded hook receives.
    static RefPtr<StudioFile> parse(std::string_view xml, std::string path);

    const std::string& getPath() const { return path_; }
    float getFrameRate() const { return timeline_->frameRate; }
    // Pre-order; the root first.
    const std::vector<StudioNodeData>& getNodes() const { return nodes_; }
    const std::shared_ptr<const TimelineData>& getTimelineData() const { return timeline_; }

    // A new tree in the release pool: custom classes through their readers, properties applied,
    // button callbacks bound, loaded hooks called. Null when the root cannot be built.
    Node* createNode() const;
    // A new timeline in the release pool, not playing; without a <timeline> it has one frame, 0.
    Timeline* createTimeline() const;

private:
    StudioFile() = default;
    template <class T, class... Args>
    friend RefPtr<T> makeRef(Args&&...);

    std::string path_;
    std::vector<StudioNodeData> nodes_;
    std::shared_ptr<const TimelineData> timeline_;
};

}  // namespace engine
