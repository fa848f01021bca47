#pragma once

#include <string>
#include <string_view>

#include "app/core/IntrusivePtr.h"
#include "battle/score/ScoreCounter.h"
#include "battle_ui/hand/CardWidgetTypes.h"
#include "cards/CardsController.h"
#include "engine/resources/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/InputDispatcher.h"
#include "framework/nodes/LayerExt.h"
#include "framework/nodes/SmartScene.h"
#include "tests/support/BattleFixture.h"

// The sample pack's card descriptions and atlases in a running SmartScene, with saved data of the
// test's own. Files the test writes come before the pack's, so catalogue() replaces the pack's
// cards. Touches are in world points.
class CardWidgetsTest : public BattleDataTest {
protected:
    static constexpr float kFrame = 1.f / 60;

    void SetUp() override {
        BattleDataTest::SetUp();
        engine::FileUtils::shared().setSearchPaths({dir_.path(), ""});
        engine::FileUtils::shared().purgeCache();
        registerCardWidgetTypes();
        loadCardAtlases();
        newScene();
    }
    // A fresh running scene with an empty main layer.
    void newScene() {
        input().clearTouches();
        main_ = LayerExt::create();
        scene_ = SmartScene::create(main_.get());
        engine::Director::instance().runWithScene(scene_.get());
        frame(0);
    }
    // The top layer pushed over the main layer; null when none.
    engine::Layer* topLayer() const {
        const auto& stack = scene_->getStack();
        for (auto group = stack.rbegin(); group != stack.rend(); ++group)
            for (auto layer = group->rbegin(); layer != group->rend(); ++layer)
                if (layer->get() != main_.get() && (*layer)->getParent()) return layer->get();
        return nullptr;
    }
    std::string topLayerName() const { return topLayer() ? topLayer()->getName() : ""; }
    void TearDown() override {
        input().clearTouches();
        scene_ = nullptr;
        main_ = nullptr;
        BattleDataTest::TearDown();
    }

    static CardsController& cards() { return CardsController::shared(); }
    static engine::InputDispatcher& input() { return engine::Director::instance().getInputDispatcher(); }
    // A catalogue of the test's own (the children of "cards") with its tables, read anew.
    void catalogue(std::string_view cardsXml, std::string_view tables = "") {
        write("ini/cards/cards.xml", "<cardslist><cards>" + std::string(cardsXml) + "</cards>" +
                                         std::string(tables) + "</cardslist>");
        engine::FileUtils::shared().purgeCache();
        cards().reload();
    }
    static void setGold(int gold) { ScoreCounter::shared().setMoney(0, gold, false); }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) frame(kFrame);
    }
    // A press at a point, moved by each step, released where it ends; a frame after each phase.
    static void drag(engine::Vec2 at, std::initializer_list<engine::Vec2> steps, int id = 1) {
        input().touchesBegan({{id, at}});
        frame(kFrame);
        for (engine::Vec2 step : steps) {
            input().touchesMoved({{id, at += step}});
            frame(kFrame);
        }
        input().touchesEnded({{id, at}});
        frame(kFrame);
    }

    IntrusivePtr<LayerExt> main_;
    IntrusivePtr<SmartScene> scene_;
};
