#pragma once

// The 2,000-node screen of the scene-load benchmark, shared with its instruction counter
// (bench/count): its description, a fixture that writes it and loads the demo atlas, and the same
// tree made by hand.
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "bench/ScratchFolder.h"
#include "engine/platform/HeadlessView.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace bench_support {

inline constexpr int kPanels = 20;
inline constexpr int kRows = 4;
inline constexpr int kCells = 24;
inline constexpr int kNodes = 1 + kPanels * (1 + kRows * (1 + kCells));

inline const char* const kImages[] = {"coin.png", "star.png", "heart.png", "creep.png", "tower.png"};

// Panels of rows of cells: every cell a sprite from the demo atlas with several attributes, a few
// of them through macros, every fourth one a plain node with a child list of its own.
inline std::string screenDescription() {
    std::string xml = R"(<node type="layer" name="screen" macroses="tint:FFD8A0,alpha:230,gap:36">)"
                      "<children>";
    char buffer[512];
    for (int p = 0; p < kPanels; ++p) {
        std::snprintf(
            buffer, sizeof buffer,
            R"(<node type="node" name="panel%d" pos="%dx%d" scale="0.9" cascadeopacity="yes"><children>)", p,
            40 + p * 45, 600 - p * 20);
        xml += buffer;
        for (int r = 0; r < kRows; ++r) {
            std::snprintf(buffer, sizeof buffer, R"(<node type="node" name="row%d" y="%d" z="%d"><children>)",
                          r, -r * 40, r);
            xml += buffer;
            for (int c = 0; c < kCells; ++c) {
                if (c % 4 == 3) {
                    std::snprintf(buffer, sizeof buffer,
                                  R"(<node type="node" name="slot%d" x="%d" tag="%d" visible="yes"/>)", c,
                                  c * 36, c);
                } else {
                    std::snprintf(
                        buffer, sizeof buffer,
                        R"(<node type="sprite" name="cell%d" image="%s" pos="%dx0" color="##tint##" )"
                        R"(opacity="##alpha##" rotation="%d" scale="0.5" center="0.5x0.5" tag="%d"/>)",
                        c, kImages[c % 5], c * 36, c * 15, c);
                }
                xml += buffer;
            }
            xml += "</children></node>";
        }
        xml += "</children></node>";
    }
    xml += "</children></node>";
    return xml;
}

class SceneLoadScreen {
public:
    SceneLoadScreen() {
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        engine::Director& director = engine::Director::instance();
        director.reset();
        director.setView(engine::makeRef<engine::HeadlessView>(engine::Size{960, 640}).get());
        director.setDesignResolutionSize(960, 640);
        engine::SpriteFrameCache::shared().addSpriteFramesWithFile("images/demo.plist");
        path_ = scratch_.path() + "screen.xml";
        std::ofstream(path_, std::ios::binary) << screenDescription();
    }
    ~SceneLoadScreen() {
        engine::SpriteFrameCache::shared().removeAllSpriteFrames();
        Macros::clear();
        engine::Director::instance().reset();
    }
    const std::string& path() const { return path_; }
    // False when the demo atlas is not found (a benchmark before this one moved the resource root).
    bool ready() const {
        return engine::SpriteFrameCache::shared().getSpriteFrameByName(kImages[0]) != nullptr;
    }

private:
    ScratchFolder scratch_;
    std::string path_;
};

// The same tree made by calling the engine directly with values already known: what the nodes
// themselves cost, with no description to read.
inline IntrusivePtr<engine::Node> buildByHand() {
    using engine::Node;
    auto& frames = engine::SpriteFrameCache::shared();
    IntrusivePtr<Node> screen(engine::Layer::create());
    screen->setName("screen");
    for (int p = 0; p < kPanels; ++p) {
        Node* panel = Node::create();
        panel->setName("panel" + std::to_string(p));
        panel->setPosition({float(40 + p * 45), float(600 - p * 20)});
        panel->setScale(0.9f);
        panel->setCascadeOpacityEnabled(true);
        screen->addChild(panel);
        for (int r = 0; r < kRows; ++r) {
            Node* row = Node::create();
            row->setName("row" + std::to_string(r));
            row->setPositionY(float(-r * 40));
            row->setLocalZOrder(r);
            panel->addChild(row, r);
            for (int c = 0; c < kCells; ++c) {
                if (c % 4 == 3) {
                    Node* slot = Node::create();
                    slot->setName("slot" + std::to_string(c));
                    slot->setPositionX(float(c * 36));
                    slot->setTag(c);
                    slot->setVisible(true);
                    row->addChild(slot);
                    continue;
                }
                engine::Sprite* cell = engine::Sprite::create();
                cell->setName("cell" + std::to_string(c));
                cell->setSpriteFrame(frames.getSpriteFrameByName(kImages[c % 5]));
                cell->setPosition({float(c * 36), 0});
                cell->setColor({0xFF, 0xD8, 0xA0});
                cell->setOpacity(230);
                cell->setRotation(float(c * 15));
                cell->setScale(0.5f);
                cell->setAnchorPoint({0.5f, 0.5f});
                cell->setTag(c);
                row->addChild(cell);
            }
        }
    }
    return screen;
}

}  // namespace bench_support
