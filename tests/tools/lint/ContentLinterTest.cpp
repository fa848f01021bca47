#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/IntrusivePtr.h"
#include "app/core/Macros.h"
#include "app/services/UserData.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessView.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "framework/core/xmlLoader.h"
#include "game/GameApplication.h"
#include "support/TempDir.h"
#include "tools/lint/ContentLinter.h"

namespace {

// The game's environment as the launch prepares it, over the sample content, with fixture files
// written beside it in a folder of their own (absolute paths).
class ContentLinterTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Director::instance().reset();
        view_ = make_intrusive<engine::HeadlessView>(engine::Size{1366, 768});
        engine::Director::instance().setView(view_.get());
        previousPaths_ = engine::FileUtils::shared().searchPaths();
        engine::FileUtils::shared().setWritablePath(data_.path());
        UserData::shared().load();
        previousSink_ = engine::Log::setSink([](std::string_view, std::string_view) {});
        ASSERT_TRUE(GameApplication().launch());
    }
    void TearDown() override {
        engine::Log::setSink(std::move(previousSink_));
        engine::Director::instance().reset();
        engine::SpriteFrameCache::shared().removeAllSpriteFrames();
        engine::FileUtils::shared().setSearchPaths(previousPaths_);
        engine::FileUtils::shared().setWritablePath("");
        Macros::clear();
    }

    std::vector<std::string> messagesFor(const std::string& name, const std::string& text) {
        std::vector<std::string> messages;
        for (const LintFinding& finding : linter_.check(fixtures_.write(name, text)))
            messages.push_back(std::to_string(finding.line) + ": " + finding.message);
        return messages;
    }

    testing_support::TempDir data_;
    testing_support::TempDir fixtures_;
    IntrusivePtr<engine::HeadlessView> view_;
    std::vector<std::string> previousPaths_;
    engine::Log::Sink previousSink_;
    ContentLinter linter_;
};

}  // namespace

TEST_F(ContentLinterTest, TheSampleContentHasNothingWrong) {
    std::vector<std::string> files = ContentLinter::contentFiles();
    ASSERT_FALSE(files.empty());
    int descriptions = 0;
    for (const std::string& file : files) {
        for (const LintFinding& finding : linter_.check(file))
            ADD_FAILURE() << finding.file << ":" << finding.line << ": " << finding.message;
        descriptions += linter_.lastWasDescription();
    }
    EXPECT_GE(descriptions, 4) << "the first screen, its dialogs and the button template";
}

TEST_F(ContentLinterTest, TheSampleContentLoadsWithoutAWarningAndWhatTheLoaderWarnsOfTheLinterFinds) {
    std::vector<std::string> warnings;
    engine::Log::Sink quiet = engine::Log::setSink([&](std::string_view, std::string_view line) {
        if (line.find("not dispathed") != std::string_view::npos) warnings.emplace_back(line);
    });
    for (const std::string& file : ContentLinter::contentFiles()) {
        pugi::xml_document document;
        if (!document.load_file((engine::FileUtils::shared().resourceRoot() + "/" + file).c_str()) ||
            std::string_view(document.document_element().name()) != "node")
            continue;
        IntrusivePtr<engine::Node> node = xmlLoader::load_node(file);
        EXPECT_TRUE(node) << file;
    }
    EXPECT_EQ(warnings, std::vector<std::string>{});

    EXPECT_EQ(messagesFor("untaken.xml", R"(<node type="layerext" dispatchbackbutton="yes"><children>
<node type="sprite" name="s" dispatchbackbutton="yes"/>
</children></node>)"),
              (std::vector<std::string>{
                  "2: no handler takes the property \"dispatchbackbutton\" on a node of type \"sprite\""}));
    EXPECT_EQ(warnings, (std::vector<std::string>{"property with name[98] not dispathed node by name[s]"}));
    engine::Log::setSink(std::move(quiet));
}

TEST_F(ContentLinterTest, EveryFaultTheGamePassesOverIsFoundOnItsLine) {
    std::vector<std::string> messages =
        messagesFor("broken.xml", R"(<node type="layerext" macroses="tint:FF0000">
  <children>
    <node type="sprit" name="typo"/>
    <node type="sprite" image="nothing_here.png" rotatoin="45" color="##tnit##"/>
    <node type="sprite" image="coin.png" color="##tint##" animation="Sequence[Bogus[1]]" text="x"/>
    <node template="ini/templates/missing.xml" name="b"/>
    <node type="node" animation="Bogus[1]"><childs/></node>
    <node type="node" name="fine" pos="10x10" scale="2"/>
  </children>
</node>)");
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "3: no node type is registered as \"sprit\"; did you mean \"sprite\"?",
                  "4: no image or sprite frame named \"nothing_here.png\"",
                  "4: no handler takes the property \"rotatoin\" on a node of type \"sprite\"; did you "
                  "mean \"rotation\"?",
                  "4: nothing defines the macro ##tnit##; it reads as \"tnit\"",
                  "5: no action is named \"Bogus\"",
                  "5: no handler takes the property \"text\" on a node of type \"sprite\"",
                  "6: cannot read the description \"ini/templates/missing.xml\"",
                  "7: no action is named \"Bogus\"",
                  "7: the action \"Bogus[1]\" does not parse",
                  "7: no handler reads the element <childs>",
              }));
    EXPECT_TRUE(linter_.lastWasDescription());
}

TEST_F(ContentLinterTest, ValuesAreCheckedByTheirPropertysKind) {
    EXPECT_EQ(
        messagesFor("values.xml", R"(<node type="layerext" macroses="bad:12x,good:1x2">
  <children>
    <node type="sprite" image="coin.png" color="22304G" pos="-200y30"/>
    <node type="label" fontsize="forty" visible="maybe"/>
    <node type="sprite" image="coin.png" size="##bad##" center="##good##" scale="1.5" rotation="0..360"/>
    <node type="sprite" image="coin.png" texturerect="0x0" blending="glow" opacity="half"/>
    <node type="label" enableshadow="color:FF0000,offset:2x-2" enableglow="FFFF00FF" x="right:10x0"/>
    <node type="node" pos="right:-10x20" size="frame:0.5x0.5" tag="7" z="-1" x="1e2"/>
  </children>
</node>)"),
        (std::vector<std::string>{
            "3: the value \"22304G\" of \"color\" is not a colour (six hexadecimal digits)",
            "3: the value \"-200y30\" of \"pos\" is not a point (two numbers joined by \"x\")",
            "4: the value \"forty\" of \"fontsize\" is not an integer",
            "4: the value \"maybe\" of \"visible\" is not yes or no",
            "5: the value \"12x\" of \"size\" is not a size (two numbers joined by \"x\")",
            "6: the value \"0x0\" of \"texturerect\" is not a rectangle (a point and a size joined by \",\")",
            "6: the value \"glow\" of \"blending\" is not a blend (additive, disable, alphapremultiplied, "
            "alphanonpremultiplied)",
            "6: the value \"half\" of \"opacity\" is not an integer",
            "7: the value \"color:FF0000,offset:2x-2\" of \"enableshadow\" is not a shadow (color, offset, "
            "blurradius)",
            "7: the value \"right:10x0\" of \"x\" is not a number",
        }));
}

TEST_F(ContentLinterTest, MisspeltNamesGetTheNearestKnownOne) {
    EXPECT_EQ(messagesFor("names.xml", R"(<node type="layerext">
  <children>
    <node type="sprtie" name="a"/>
    <node type="node" opactiy="10" rotaton="1" wholly_unknown="1"/>
    <node type="node" animation="Sequnce[DelayTime[1],FadOut[1]]"/>
  </children>
  <actions>
    <action name="pulse"
            value="RepeatForever[ScaleTo[1,2]"/>
    <action name="broken" value="Blink[]"/>
  </actions>
</node>)"),
              (std::vector<std::string>{
                  "3: no node type is registered as \"sprtie\"; did you mean \"sprite\"?",
                  "4: no handler takes the property \"opactiy\" on a node of type \"node\"; did you mean "
                  "\"opacity\"?",
                  "4: no handler takes the property \"rotaton\" on a node of type \"node\"; did you mean "
                  "\"rotation\"?",
                  "4: no handler takes the property \"wholly_unknown\" on a node of type \"node\"",
                  "5: no action is named \"Sequnce\"; did you mean \"Sequence\"?",
                  "5: the action \"Sequnce[DelayTime[1],FadOut[1]]\" does not parse",
                  "8: the action \"RepeatForever[ScaleTo[1,2]\" does not parse",
                  "10: the action \"Blink[]\" does not parse",
              }));
}

TEST_F(ContentLinterTest, AFaultInsideATemplateNamesTheTemplateAndWhoLoadedIt) {
    std::string templatePath =
        fixtures_.write("templates/card.xml", "<node type=\"sprite\">\n  <frame/>\n</node>");
    std::string screen = fixtures_.write("screen.xml", "<node type=\"node\"><children>\n<node template=\"" +
                                                           templatePath + "\"/>\n</children></node>");
    std::vector<LintFinding> findings = linter_.check(screen);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].file, templatePath);
    EXPECT_EQ(findings[0].line, 2);
    EXPECT_EQ(findings[0].message, "no handler reads the element <frame>");
    EXPECT_EQ(findings[0].via, screen);
}

TEST_F(ContentLinterTest, EachDescriptionIsCheckedWithItsOwnMacrosOnly) {
    EXPECT_TRUE(messagesFor("defines.xml", R"(<node type="node" macroses="shade:102030" color="##shade##"/>)")
                    .empty());
    EXPECT_EQ(messagesFor("borrows.xml", R"(<node type="node" color="##shade##"/>)"),
              (std::vector<std::string>{"1: nothing defines the macro ##shade##; it reads as \"shade\""}));
    EXPECT_FALSE(Macros::table().isExist("shade")) << "a check leaves the macro table as it found it";
    // The configuration's macros are there for every description.
    EXPECT_TRUE(messagesFor("config.xml", R"(<node type="node" tag="##speedRate##"/>)").empty());
}

TEST_F(ContentLinterTest, SoundTablesNameFilesThatExistAndActionFilesHoldActionsThatParse) {
    EXPECT_EQ(
        messagesFor("sounds.xml",
                    "<sounds>\n<ok value=\"##sound_dir##button.mp3\"/>\n"
                    "<gone value=\"##sound_dir##nowhere.mp3\"/>\n</sounds>"),
        (std::vector<std::string>{"3: the sound gone names \"audio/sound/nowhere.mp3\", which is missing"}));
    EXPECT_TRUE(messagesFor("pulse.xml", "<action value=\"RepeatForever[FadeTo[1,40]]\"/>").empty());
    EXPECT_EQ(messagesFor("wobble.xml", "<!-- a wobble -->\n<action value=\"Wobble[1]\"/>"),
              (std::vector<std::string>{"2: no action is named \"Wobble\"", "2: the action does not parse"}));
}

TEST_F(ContentLinterTest, OtherFilesAreOnlyParsed) {
    EXPECT_TRUE(
        messagesFor("table.xml", "<achievements><a id=\"x\" value=\"##nothing##\"/></achievements>").empty());
    EXPECT_FALSE(linter_.lastWasDescription());
    EXPECT_EQ(messagesFor("bad.xml", "<node type=\"node\">\n<children>\n</node>"),
              (std::vector<std::string>{"3: the file does not parse: Start-end tags mismatch"}));
    EXPECT_EQ(linter_.check(fixtures_ / "absent.xml").front().message,
              "the file is missing, empty or unreadable");
}
