/*
 * Writes description files, builds them repeatedly with load_node, and checks what may be reused
 * from one build to the next. The parsed form of a file is kept and found again by its name,
 * modification time and size. Macros, random ranges, booked types and properties, and sprite
 * frames must still be current at every build. Many tests therefore change one thing between two
 * builds and look for it in the second. The cache is shared state, so tests that rewrite a file
 * unnoticed or alter the limit have to purge or restore it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <set>
#include <string>

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "app/core/conversions.h"
#include "app/services/ImageManager.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "framework/core/CompiledDescription.h"
#include "framework/core/xmlLoader.h"
#include "tests/support/FrameworkFixture.h"
#include "tests/support/TestKinds.h"

namespace {

using engine::Node;

// A description file is compiled once and built from that again, until the file changes.
class CompiledDescriptionTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        bookTestKinds();
    }
    // Writes the file and sets its modification time, so that two writes can share one.
    void writeAt(const std::string& name, const std::string& text, long seconds) {
        write(name, text);
        std::string full = dir_.path() + "/" + name;
        // The two entries are the access and the modification time, both set to a whole second. A
        // failed assertion leaves this helper but does not stop the test that called it.
        struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimes(full.c_str(), times), 0);
    }
};

}  // namespace

TEST_F(CompiledDescriptionTest, ARepeatedBuildIsTheSameAndAChangedFileIsReadAgain) {
    writeAt(
        "screen.xml",
        R"(<node type="node" tag="1" pos="10x20"><children><node type="sprite" name="a"/></children></node>)",
        1000);
    // Two builds of one file give two separate trees; just the parsed form is shared.
    IntrusivePtr<Node> first = xmlLoader::load_node("screen.xml");
    IntrusivePtr<Node> second = xmlLoader::load_node("screen.xml");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->getTag(), 1);
    EXPECT_EQ(second->getPosition(), (engine::Vec2{10, 20}));
    EXPECT_EQ(second->getChildrenCount(), 1u);
    EXPECT_EQ(xmlLoader::load_node("screen.xml")->getChildrenCount(), 1u)
        << "applying leaves the form as it was";

    // The same size and a new time, as an editor saves; then a new size at the same time.
    writeAt(
        "screen.xml",
        R"(<node type="node" tag="2" pos="10x20"><children><node type="sprite" name="a"/></children></node>)",
        2000);
    EXPECT_EQ(xmlLoader::load_node("screen.xml")->getTag(), 2);
    writeAt("screen.xml", R"(<node type="node" tag="33" pos="10x20"/>)", 2000);
    IntrusivePtr<Node> changed = xmlLoader::load_node("screen.xml");
    EXPECT_EQ(changed->getTag(), 33);
    EXPECT_EQ(changed->getChildrenCount(), 0u);

    // The last good form must not stand in for a file that no longer parses.
    writeAt("screen.xml", "<node", 3000);
    EXPECT_FALSE(xmlLoader::load_node("screen.xml")) << "a broken edit builds nothing";
}

TEST_F(CompiledDescriptionTest, MacrosAreExpandedAtEachBuild) {
    // The same text for two properties (tag, rotation) and for one property on two elements.
    write("tinted.xml",
          R"(<node type="node" color="##tint##" tag="##tag##" name="n##tag##" x="##x##" )"
          R"(rotation="##tag##"><children><node type="node" color="##tint##"/></children></node>)");
    Macros::set("tint", "FF0000");
    Macros::set("tag", "4");
    // A range with a single possible result, which shows that a range arriving through a macro is
    // still read as one, with a value that can be checked exactly.
    Macros::set("x", "1..1");
    IntrusivePtr<Node> red = xmlLoader::load_node("tinted.xml");
    EXPECT_EQ(red->getColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_EQ(red->getTag(), 4);
    EXPECT_EQ(red->getName(), "n4");
    EXPECT_FLOAT_EQ(red->getPositionX(), 1);
    EXPECT_FLOAT_EQ(red->getRotation(), 4);
    EXPECT_EQ(red->getChildren().at(0)->getColor(), (engine::Color3B{255, 0, 0}));
    // The file stays untouched from here on, so the next build works from the kept form. That form
    // has to hold the macro's name and not the value it had at the first build.
    Macros::set("tint", "00FF00");
    Macros::set("tag", "5");
    IntrusivePtr<Node> green = xmlLoader::load_node("tinted.xml");
    EXPECT_EQ(green->getColor(), (engine::Color3B{0, 255, 0}));
    EXPECT_EQ(green->getTag(), 5);
    EXPECT_EQ(green->getName(), "n5");
    EXPECT_FLOAT_EQ(green->getRotation(), 5);
    EXPECT_EQ(green->getChildren().at(0)->getColor(), (engine::Color3B{0, 255, 0}));
}

TEST_F(CompiledDescriptionTest, RandomRangesAreDrawnAtEachBuild) {
    write("random.xml", R"(<node type="node" rotation="0..360" tag="0..1000000"/>)");
    std::set<float> rotations;
    // Had the range been drawn when the file was compiled, all eight builds would share one
    // rotation. Eight separate draws from 0 to 360 practically cannot all be equal.
    for (int i = 0; i < 8; ++i) rotations.insert(xmlLoader::load_node("random.xml")->getRotation());
    EXPECT_GT(rotations.size(), 1u);
}

TEST_F(CompiledDescriptionTest, APropertyOrTypeBookedLaterIsSeenByTheNextBuild) {
    write("later.xml", R"(<node type="late_kind" later_property="7"/>)");
    // The type is not known yet, so nothing is built. The file does not change afterwards, so this
    // outcome must not be remembered for it.
    EXPECT_FALSE(xmlLoader::load_node("later.xml"));
    Factory::shared().book<RecordingExt>("late_kind");
    xmlLoader::bookProperty("later_property", 95);
    IntrusivePtr<Node> node = xmlLoader::load_node("later.xml");
    ASSERT_TRUE(node);
    auto* ext = dynamic_cast<RecordingExt*>(node.get());
    ASSERT_NE(ext, nullptr);
    // The property arrives under the number it was booked with, and its value is still text.
    EXPECT_EQ(ext->byId.back(), (std::pair<int, std::string>{95, "7"}));
    // Booking a name again replaces the class behind it, also for a file that was already built.
    Factory::shared().book<engine::Sprite>("late_kind");
    EXPECT_TRUE(dynamic_cast<engine::Sprite*>(xmlLoader::load_node("later.xml").get())) << "booked anew";
}

TEST_F(CompiledDescriptionTest, AnElementHandedOverIsLeftAsItWas) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        R"(<node type="node" tag="3" macroses="m:1" template=""><children><node type="node" name="c"/></children></node>)"));
    // The document belongs to the caller, so the loader may use attributes such as macroses but
    // must leave them in place.
    IntrusivePtr<Node> node = xmlLoader::load_node(document.document_element());
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getTag(), 3);
    EXPECT_STREQ(document.document_element().attribute("tag").value(), "3");
    EXPECT_TRUE(document.document_element().attribute("macroses"));
    EXPECT_EQ(xmlLoader::load_node(document.document_element())->getChildrenCount(), 1u)
        << "and can be built again";
}

// Plain values are converted once, when the file is compiled; they must read exactly as the
// conversions read them at build time.
TEST_F(CompiledDescriptionTest, PlainValuesReadAsTheConversionsReadThem) {
    // The numbers include edges and malformed ones. 16777216 is 2 to the 24th, and the next
    // integer has no float of its own; 12345678901 does not fit in 32 bits. What each text should
    // read as is not written down: the conversion functions themselves give the expected value.
    const char* numbers[] = {"0.5",         "-.5",  "+3", "16777216",  "16777217",   "0.1",
                             "1e3",         "1.",   "-0", "0.3000001", "123456.789", "1-2",
                             "12345678901", "7.25", ".",  "-",         "007.50",     "2.5.1"};
    for (const char* number : numbers) {
        SCOPED_TRACE(number);
        std::string point = std::string(number) + "x" + number;
        write("plain.xml", std::string(R"(<node type="node" x=")") + number + R"(" rotation=")" + number +
                               R"(" tag=")" + number + R"("><children><node type="node" pos=")" + point +
                               R"(" size=")" + point + R"("/></children></node>)");
        // The first round compiles the file, the second builds from the kept form; both must agree
        // with the conversions.
        for (int build = 0; build < 2; ++build) {
            IntrusivePtr<Node> node = xmlLoader::load_node("plain.xml");
            ASSERT_TRUE(node);
            Node* child = node->getChildren().at(0).get();
            // Compared exactly rather than with a tolerance, so a difference in the last bit
            // counts as a failure.
            EXPECT_EQ(node->getPositionX(), strToFloat(number));
            EXPECT_EQ(node->getRotation(), strToFloat(number));
            EXPECT_EQ(node->getTag(), strToInt(number));
            EXPECT_EQ(child->getPosition(), strToPoint(point));
            EXPECT_EQ(child->getContentSize(), strToSize(point));
        }
        // The next number may be just as long, as 0.5 and -.5 are, and the file may be rewritten
        // within the same time stamp. The cache would then take it for unchanged.
        CompiledDescription::purge();
    }
    // Pairs with a half missing, a part too many, a different separator or signs; here too the
    // conversions decide what is right.
    for (const char* point : {"1x", "x1", "1x2x3", "1y2", "-3x.5", "4x-0", "2xx3"}) {
        SCOPED_TRACE(point);
        write("plain.xml",
              std::string(R"(<node type="node" pos=")") + point + R"(" size=")" + point + R"("/>)");
        IntrusivePtr<Node> node = xmlLoader::load_node("plain.xml");
        ASSERT_TRUE(node);
        EXPECT_EQ(node->getPosition(), strToPoint(point));
        EXPECT_EQ(node->getContentSize(), strToSize(point));
        CompiledDescription::purge();
    }
}

// The cache keeps the files used most recently within its bound in bytes; a file it forgot is
// read again (here seen by a change that keeps the file's time and size).
TEST_F(CompiledDescriptionTest, TheCacheForgetsTheFileUsedLeastRecentlyPastItsBound) {
    std::size_t limit = CompiledDescription::cacheLimit();
    CompiledDescription::purge();
    // The tag is a single character, so the text keeps its length whichever tag it carries.
    auto file = [](char tag) {
        return std::string(R"(<node type="node" tag=")") + tag + R"(" name="padding to give it some size"/>)";
    };
    for (const char* name : {"a.xml", "b.xml", "c.xml"}) writeAt(name, file('1'), 1000);
    xmlLoader::load_node("a.xml");
    std::size_t one = CompiledDescription::cachedBytes();
    ASSERT_GT(one, 0u);
    // Leaves room for two and a half files of this size, so the third one loaded pushes one out.
    CompiledDescription::setCacheLimit(2 * one + one / 2);
    xmlLoader::load_node("b.xml");
    xmlLoader::load_node("a.xml");  // now b is the one used least recently
    xmlLoader::load_node("c.xml");
    EXPECT_EQ(CompiledDescription::cachedFiles(), 2u);
    EXPECT_LE(CompiledDescription::cachedBytes(), 2 * one + one / 2);

    // Size and time stay the same, so the cache cannot notice the new content. Tag 1 then means
    // the kept form was used, and tag 2 that the file was read.
    for (const char* name : {"a.xml", "b.xml", "c.xml"}) writeAt(name, file('2'), 1000);
    EXPECT_EQ(xmlLoader::load_node("a.xml")->getTag(), 1) << "kept";
    EXPECT_EQ(xmlLoader::load_node("c.xml")->getTag(), 1) << "kept";
    // Asked for last, because reading b again takes up room and would push out one of the files
    // checked above.
    EXPECT_EQ(xmlLoader::load_node("b.xml")->getTag(), 2) << "forgotten, so read again";

    CompiledDescription::setCacheLimit(0);
    EXPECT_EQ(CompiledDescription::cachedFiles(), 1u) << "the file used last stays";
    // The limit outlives this test, so the former value is put back.
    CompiledDescription::setCacheLimit(limit);
}

// The frame an image names is kept with the compiled file, but a build after either frame registry
// changed finds it again: a frame registered anew under the name, or the atlas dropped.
TEST_F(CompiledDescriptionTest, AnImageFollowsTheFrameRegistries) {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::shared();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("images/demo.plist"));
    IntrusivePtr<engine::SpriteFrame> coin(frames.getSpriteFrameByName("coin.png"));
    IntrusivePtr<engine::SpriteFrame> star(frames.getSpriteFrameByName("star.png"));
    ASSERT_TRUE(coin && star);
    // Registers the coin under a second name, which can be pointed at another frame later without
    // touching the file.
    frames.addSpriteFrame(coin.get(), "pic");
    write("pic.xml", R"(<node type="sprite" image="pic"><children>)"
                     R"(<node type="sprite" image="##atlas##::tower.png"/></children></node>)");
    Macros::set("atlas", "demo");
    auto built = [] { return xmlLoader::load_node<engine::Sprite>("pic.xml"); };
    EXPECT_EQ(built()->getSpriteFrame(), coin);
    // The second build may use the frame kept with the compiled file and must give the same one.
    EXPECT_EQ(built()->getSpriteFrame(), coin);
    frames.addSpriteFrame(star.get(), "pic");
    EXPECT_EQ(built()->getSpriteFrame(), star);
    frames.removeSpriteFrameByName("pic");
    EXPECT_NE(built()->getSpriteFrame(), star);

    ImageManager& images = ImageManager::shared();
    ASSERT_TRUE(images.load_plist("images/demo.plist", "demo"));
    // Holding the frame keeps its address from being reused, so the comparison after the unload is
    // meaningful.
    IntrusivePtr<engine::SpriteFrame> tower(images.spriteFrame("demo::tower.png"));
    ASSERT_TRUE(tower);
    auto child = [&] {
        // The parent is a temporary that goes away with this statement, so the child is put into a
        // counted pointer of its own first.
        return IntrusivePtr<engine::Sprite>(static_cast<engine::Sprite*>(built()->getChildren()[0].get()));
    };
    EXPECT_EQ(child()->getSpriteFrame(), tower);
    EXPECT_EQ(child()->getSpriteFrame(), tower);
    // Loaded under the name demo but unloaded by its path. The file pic.xml has not changed, so
    // the build has to notice the registry's change by itself.
    images.unload_plist("images/demo.plist");
    EXPECT_NE(child()->getSpriteFrame(), tower);
}
