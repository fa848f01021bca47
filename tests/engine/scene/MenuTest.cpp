/*
 * Checks how a menu turns touches into selecting, unselecting and activating its items, and which
 * touches it leaves to listeners behind it. Items write each step to a journal owned by the
 * fixture, with + for selected, - for unselected and ! for activated. Most tests send touches in
 * design units straight to the dispatcher; one sends window pixels through the view, where they
 * wait until the next main loop. The last test covers which image an item shows in each state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/HeadlessView.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TouchListener.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Writes its hooks to a journal.
class JournalItem : public MenuItem {
public:
    // The journal is borrowed, so it has to outlive the item.
    JournalItem(std::string name, std::string* journal) : name_(std::move(name)), journal_(journal) {}
    // Anchoring at the lower left corner makes the box match the item's area directly: {10, 10,
    // 50, 50} covers 10 to 60 on both axes. The result is autoreleased, so the caller must add it
    // to a parent before the pool is drained.
    static JournalItem* create(std::string name, std::string* journal, Rect box) {
        auto item = makeRef<JournalItem>(std::move(name), journal);
        item->init();
        item->setContentSize(box.size);
        item->setAnchorPoint({0, 0});
        item->setPosition(box.origin);
        // Captures a copy of the name and not the item itself, so the item does not end up holding
        // a reference to itself.
        item->setCallback([journal, n = item->name_](Ref*) { *journal += n + "! "; });
        return autoreleased(std::move(item));
    }
    // Calls the base first so the item still changes its state as usual; the journal entry comes
    // on top.
    void selected() override {
        MenuItem::selected();
        *journal_ += name_ + "+ ";
    }
    void unselected() override {
        MenuItem::unselected();
        *journal_ += name_ + "- ";
    }

private:
    std::string name_;
    std::string* journal_;
};

class MenuTest : public testing::Test {
protected:
    void SetUp() override {
        director.reset();
        director.setView(view.get());
        // Half the size of the 960 x 640 view, so one design unit covers two window pixels.
        director.setDesignResolutionSize(480, 320);
        root = Scene::create();
        director.runWithScene(root);
        menu = Menu::create();
        root->addChild(menu);
        a = JournalItem::create("a", &journal, {10, 10, 50, 50});
        b = JournalItem::create("b", &journal, {100, 10, 50, 50});
        menu->addChild(a);
        menu->addChild(b);
        // Runs one frame without any time passing, so that the scene is running and the menu gets
        // touches before a test begins.
        director.mainLoop(0);
    }
    // Runs before the fixture's members are destroyed, so the director lets go of the view and the
    // scene while the view and the journal still exist.
    void TearDown() override { director.reset(); }

    // Touches in design units through the dispatcher.
    void down(Vec2 at) { director.getInputDispatcher().touchesBegan({{1, at}}); }
    // All three helpers use id 1, so their calls form one press.
    void move(Vec2 at) { director.getInputDispatcher().touchesMoved({{1, at}}); }
    void up(Vec2 at) { director.getInputDispatcher().touchesEnded({{1, at}}); }

    Director& director = Director::instance();
    RefPtr<HeadlessView> view = makeRef<HeadlessView>(Size{960, 640});
    Scene* root = nullptr;
    Menu* menu = nullptr;
    JournalItem* a = nullptr;
    JournalItem* b = nullptr;
    std::string journal;
};

}  // namespace

// Item a covers x from 10 to 60 and b from 100 to 150, so sliding from (20, 20) to (120, 20)
// unselects a, selects b, and the release activates b. On release the item is unselected before
// its callback runs.
TEST_F(MenuTest, PressMoveAndReleaseSelectUnselectAndActivate) {
    struct Case {
        const char* what;
        std::vector<Vec2> path;  // down, moves..., up
        const char* journal;
    };
    const Case cases[] = {
        {"tap", {{20, 20}, {20, 20}}, "a+ a- a! "},
        {"slide off and release outside", {{20, 20}, {300, 300}, {300, 300}}, "a+ a- "},
        {"slide off and back", {{20, 20}, {300, 300}, {30, 30}, {30, 30}}, "a+ a- a+ a- a! "},
        {"slide onto another item", {{20, 20}, {120, 20}, {120, 20}}, "a+ a- b+ b- b! "},
        {"edges count", {{10, 60}, {10, 60}}, "a+ a- a! "},
        {"miss", {{80, 20}, {80, 20}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        down(c.path.front());
        // The first and last points belong to down and up, so only those in between are moves; a
        // tap with two points has none. Adding 1 on the left avoids subtracting from an unsigned
        // size.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) move(c.path[i]);
        up(c.path.back());
        EXPECT_EQ(journal, c.journal);
        EXPECT_EQ(menu->getSelectedItem(), nullptr);
    }
}

TEST_F(MenuTest, ClaimsOnlyTouchesThatHitAnEnabledVisibleItem) {
    int behind = 0;
    TouchListener* back = TouchListener::create();
    back->onTouchBegan = [&](Touch*) {
        ++behind;
        return true;
    };
    // Fixed priority 1 comes after the scene graph, so this listener counts exactly the touches
    // the menu did not swallow.
    director.getInputDispatcher().addListenerWithFixedPriority(back, 1);

    down({20, 20});
    up({20, 20});
    EXPECT_EQ(behind, 0) << "a hit is swallowed";
    down({300, 300});
    up({300, 300});
    EXPECT_EQ(behind, 1) << "a miss goes on";

    journal.clear();
    a->setEnabled(false);
    down({20, 20});
    up({20, 20});
    b->setVisible(false);
    down({120, 20});
    up({120, 20});
    // The earlier miss, the disabled item a and the hidden item b make three touches that went
    // past the menu.
    EXPECT_EQ(behind, 3);
    EXPECT_EQ(journal, "");

    b->setVisible(true);
    menu->setEnabled(false);
    down({120, 20});
    up({120, 20});
    menu->setEnabled(true);
    menu->setOpacity(0);  // transparent menus still work
    down({120, 20});
    up({120, 20});
    EXPECT_EQ(journal, "b+ b- b! ");
    // Only the touch on the disabled menu was added; the transparent menu claimed its own.
    EXPECT_EQ(behind, 4);
}

// The point (40, 40) lies in both a and the new item, whose z of 1 puts it in front. The
// decoration covers the whole screen at z 5 but is not a menu item, so it must not block the
// touch.
TEST_F(MenuTest, OverlappingItemsGoToTheFrontMostAndPlainChildrenAreIgnored) {
    JournalItem* over = JournalItem::create("o", &journal, {30, 30, 50, 50});
    menu->addChild(over, 1);
    Node* decoration = Node::create();
    decoration->setContentSize({480, 320});
    menu->addChild(decoration, 5);
    down({40, 40});
    up({40, 40});
    EXPECT_EQ(journal, "o+ o- o! ");
}

TEST_F(MenuTest, ExitDropsThePressAndTheMenuWorksAgainAfterReentering) {
    down({20, 20});
    // Leaving in the middle of a press unselects the item without activating it, and the release
    // that follows finds nothing to act on.
    menu->onExit();
    up({20, 20});
    EXPECT_EQ(journal, "a+ a- ");
    menu->onEnter();
    journal.clear();
    down({20, 20});
    up({20, 20});
    EXPECT_EQ(journal, "a+ a- a! ");

    // A callback may remove the whole menu.
    journal.clear();
    b->setCallback([&](Ref*) { menu->removeFromParent(); });
    // Drains the pool so that no leftover reference from creation hides a problem when the
    // callback removes the menu during its own touch.
    director.mainLoop(0);
    down({120, 20});
    up({120, 20});
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

// Pixel (40, 600) becomes x = 40 / 2 = 20 and y = (640 - 600) / 2 = 20, which lies inside item a.
TEST_F(MenuTest, WindowPixelsReachTheMenuThroughTheView) {
    // 960 x 640 frame, 480 x 320 design: two pixels per unit, window y down.
    view->touchBegan(3, {40, 600});
    view->touchEnded(3, {40, 600});
    EXPECT_EQ(journal, "") << "queued until the next frame polls the view";
    director.mainLoop(0);
    EXPECT_EQ(journal, "a+ a- a! ");
}

TEST_F(MenuTest, ImageItemsShowTheImageOfTheirState) {
    auto texture = makeRef<Texture>(64, 32);
    auto frame = [&](float x) { return makeRef<SpriteFrame>(texture, Rect{x, 0, 16, 8}); };
    auto normal = frame(0), selected = frame(16), disabled = frame(32);
    MenuItemImage* item = MenuItemImage::create(normal.get(), selected.get(), disabled.get());
    EXPECT_EQ(item->getContentSize(), Size(16, 8));
    // Returns the frame of the first visible image, checked in the order normal, selected,
    // disabled.
    auto shown = [&] {
        for (Node* image : {item->getNormalImage(), item->getSelectedImage(), item->getDisabledImage()})
            if (image->isVisible()) return static_cast<Sprite*>(image)->getSpriteFrame();
        // The cast gives this return the same type as the one above; a bare nullptr would not
        // match the lambda's deduced return type.
        return static_cast<SpriteFrame*>(nullptr);
    };
    EXPECT_EQ(shown(), normal.get());
    item->selected();
    EXPECT_EQ(shown(), selected.get());
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(shown(), disabled.get());
    item->setEnabled(true);
    EXPECT_EQ(shown(), normal.get());

    MenuItemImage* plain = MenuItemImage::create(normal.get());
    plain->selected();
    EXPECT_TRUE(plain->getNormalImage()->isVisible()) << "no selected image: the normal one stays";
}
