/*
 * Checks how the shared Factory turns a type name into an object: which class comes out, who owns
 * it and when the answer is null. The tests build kinds that are booked elsewhere, or book Counted
 * or Other and then build those by name. A type argument to build adds a checked cast, so a null
 * can mean an unknown name, a failed init or a wrong class. Counted keeps its state in statics,
 * which outlast a single test.
 */
#include <gtest/gtest.h>

#include "app/core/IntrusivePtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Slider.h"
#include "engine/scene/Sprite.h"
#include "framework/core/Factory.h"
#include "framework/menus/mlMenuItem.h"
#include "tests/support/FrameworkFixture.h"

namespace {

// A class of our own: built with new, then init(); counts its instances.
class Counted : public engine::Node {
public:
    static inline int alive = 0;
    // Shared by every instance, so a test that sets it to false has to set it back, or later
    // builds of Counted would fail too.
    static inline bool initSucceeds = true;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init() override { return initSucceeds; }
};

class Other : public engine::Node {};

class FactoryTest : public FrameworkTest {};

}  // namespace

TEST_F(FactoryTest, FrameworkKindsAreBookedUnderTheirNames) {
    Factory& factory = Factory::shared();
    auto node = factory.build<engine::Node>("node");
    ASSERT_TRUE(node);
    // The cast inside build would also accept a subclass; comparing typeid demands exactly
    // engine::Node.
    EXPECT_EQ(typeid(*node), typeid(engine::Node));
    EXPECT_TRUE(factory.build<engine::Sprite>("sprite"));
    EXPECT_TRUE(factory.build<engine::Menu>("menu"));
    auto layer = factory.build<engine::Layer>("layer");
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getContentSize(), (engine::Size{960, 640})) << "built through create(), so initialised";
    auto progress = factory.build<engine::ProgressTimer>("progresstimer");
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->getSprite(), nullptr) << "the sprite comes from its properties later";
    EXPECT_TRUE(factory.build<engine::Label>("label"));
    EXPECT_TRUE(factory.build<engine::Label>("bmlabel"));
    EXPECT_TRUE(factory.build<mlMenuItem>("menuitem"));
    EXPECT_TRUE(factory.build<engine::Slider>("slider"));
}

// Plain engine nodes are built owned like the framework's own classes, so that a screen's nodes
// take no release pool entries; a menu still comes from its create().
TEST_F(FactoryTest, MenusAreSharedWithTheReleasePoolNodesAndOwnKindsAreNot) {
    for (const char* name : {"node", "sprite", "layer"}) {
        IntrusivePtr<engine::Ref> made = Factory::shared().build(name);
        ASSERT_TRUE(made) << name;
        EXPECT_EQ(made->referenceCount(), 1u) << name << " is owned by the pointer alone";
    }
    // One reference belongs to this pointer and one to the pool, hence the 2 below.
    IntrusivePtr<engine::Ref> menu = Factory::shared().build("menu");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->referenceCount(), 2u) << "create() left one reference in the pool";
    Factory::shared().book<Counted>("counted");
    IntrusivePtr<engine::Ref> own = Factory::shared().build("counted");
    EXPECT_EQ(own->referenceCount(), 1u) << "the pointer is the only owner";
    for (const char* name : {"scrollmenu", "draggable"}) {
        IntrusivePtr<engine::Ref> made = Factory::shared().build(name);
        ASSERT_TRUE(made) << name;
        EXPECT_EQ(made->referenceCount(), 1u) << name << " is one of the framework's own classes";
    }
}

TEST_F(FactoryTest, UnknownNamesFailedInitAndWrongKindsGiveNull) {
    Factory& factory = Factory::shared();
    EXPECT_FALSE(factory.build("no_such_type"));
    EXPECT_FALSE(factory.build(""));
    // The name is booked, but what it builds is a plain Node, so the cast to Sprite yields null.
    EXPECT_FALSE(factory.build<engine::Sprite>("node")) << "checked down-cast";
    EXPECT_TRUE(lines_.empty()) << "unknown names are silent";

    factory.book<Counted>("counted");
    Counted::initSucceeds = false;
    // Taken just before the build, so the check holds whatever number of instances is already
    // alive.
    int before = Counted::alive;
    EXPECT_FALSE(factory.build("counted"));
    EXPECT_EQ(Counted::alive, before) << "the object whose init failed is gone at once";
    Counted::initSucceeds = true;
}

// Counted and Other are siblings under Node, so neither casts to the other and the two results
// show which creator ran.
TEST_F(FactoryTest, BookingANameAgainKeepsOnlyTheSecondCreator) {
    Factory& factory = Factory::shared();
    factory.book<Counted>("twice");
    factory.book<Other>("twice");
    EXPECT_TRUE(factory.build<Other>("twice"));
    EXPECT_FALSE(factory.build<Counted>("twice"));
}
