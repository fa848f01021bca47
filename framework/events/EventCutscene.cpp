/*
 * Replaces the running scene with one built from an editor file. The node and its timeline are
 * both created from the same path, the timeline is started on the node, and the node is then
 * handed to a fresh scene. Without a path, or if no node can be created, the running scene stays.
 */
#include "framework/events/EventCutscene.h"

#include "app/core/IntrusivePtr.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/studio/StudioLoader.h"
#include "engine/studio/Timeline.h"
#include "framework/core/LoadChain.h"

void EventCutscene::execute(NodeExt*) {
    if (path_.empty()) return;
    // The editor file's own classes may load descriptions that run cutscenes again.
    LoadChain chain(path_);
    if (!chain.allowed()) return;
    engine::StudioLoader& studio = engine::StudioLoader::instance();
    IntrusivePtr<engine::Node> node(studio.createNode(path_));
    if (!node) return;
    engine::Director& director = engine::Director::instance();
    engine::Size visible = director.getVisibleSize();
    node->setPosition(visible.width / 2, visible.height / 2);
    if (engine::Timeline* timeline = studio.createTimeline(path_)) {
        node->runAction(timeline);
        timeline->playFromFrame(0, false);
        // Captures nothing, so it does not depend on this event still existing at the last frame.
        timeline->setLastFrameCallback([] {
            // Popping the only scene would end the program.
            engine::Director& director = engine::Director::instance();
            if (director.getSceneCount() > 1) director.popScene();
        });
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node.get());
    // Replacing keeps the scene count the same, so the later pop uncovers the scene beneath the
    // replaced one.
    director.replaceScene(scene);
}

void EventCutscene::setParam(const std::string& name, const std::string& value) {
    if (name == "path")
        path_ = value;
    else
        EventBase::setParam(name, value);
}

std::string EventCutscene::getParam(const std::string& name) const {
    return name == "path" ? path_ : std::string();
}
