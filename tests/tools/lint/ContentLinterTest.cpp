/*
 * Runs ContentLinter over the sample content and over small fixtures, and compares its findings
 * exactly, down to line, wording and order. The game is launched headless before each test,
 * because the checks depend on what the launch leaves behind, such as the configuration's macros.
 * Tests then write files to a temporary folder, pass their absolute paths to check() and turn the
 * findings into text. Director, FileUtils, SpriteFrameCache, Macros and the log sink are shared by
 * the whole process, so the teardown restores or clears them. The larger cases sit in a table of
 * files and expected lines that one test walks through.
 */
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
#include "game/ContentLinter.h"
#include "game/GameApplication.h"
#include "support/TempDir.h"

namespace {

// The game's environment as the launch prepares it, over the sample content, with fixture files
// written beside it in a folder of their own (absolute paths).
class ContentLinterTest : public testing::Test {
protected:
    // The view and the writable path are in place before UserData loads and the game launches. The
    // search paths and the log sink are saved before launch() as well: googletest runs TearDown
    // even when the ASSERT here fails, and TearDown restores both. After such a failure the test
    // body is skipped.
    void SetUp() override {
        engine::Director::instance().reset();
        view_ = make_intrusive<engine::HeadlessView>(engine::Size{1366, 768});
        // The director is handed a raw pointer. view_ keeps its reference until the fixture is
        // destroyed, which comes after TearDown has reset the director.
        engine::Director::instance().setView(view_.get());
        previousPaths_ = engine::FileUtils::shared().searchPaths();
        engine::FileUtils::shared().setWritablePath(data_.path());
        UserData::shared().load();
        // This sink drops each log line, so the faults planted in the fixtures stay out of the
        // test output. setSink() hands back the sink it replaces.
        previousSink_ = engine::Log::setSink([](std::string_view, std::string_view) {});
        ASSERT_TRUE(GameApplication().launch());
    }
    // The writable path is emptied because the folder it names, data_, belongs to this fixture and
    // does not outlast it. The resource root is not set back here; a test that changes it must do
    // so itself.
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
    // One linter serves all the checks of a test. lastWasDescription() speaks of the latest
    // check(), so read it before the next one.
    ContentLinter linter_;
};

}  // namespace

TEST_F(ContentLinterTest, TheSampleContentHasNothingWrong) {
    std::vector<std::string> files = ContentLinter::contentFiles();
    // With no files the loop below would find nothing wrong and prove nothing.
    ASSERT_FALSE(files.empty());
    int descriptions = 0;
    for (const std::string& file : files) {
        // ADD_FAILURE does not end the test, so one run lists the findings of all the files.
        for (const LintFinding& finding : linter_.check(file))
            ADD_FAILURE() << finding.file << ":" << finding.line << ": " << finding.message;
        // The bool adds 0 or 1. The floor of 4 below catches files that look faultless merely
        // because they were not taken for descriptions.
        descriptions += linter_.lastWasDescription();
    }
    EXPECT_GE(descriptions, 4) << "the first screen, its dialogs and the button template";
}

// Sets the loader's log beside the linter's findings. First the descriptions of the sample content
// are really loaded and must log no undispatched property; then a file with one such property must
// produce both a finding and a log line.
TEST_F(ContentLinterTest, TheSampleContentLoadsWithoutAWarningAndWhatTheLoaderWarnsOfTheLinterFinds) {
    std::vector<std::string> warnings;
    // The sink refers to the local warnings, so the silent sink has to be back in place before the
    // test returns. The search text is spelled "dispathed" just as the loader logs it; with
    // another spelling the filter would match nothing and the first comparison would pass without
    // meaning anything.
    engine::Log::Sink quiet = engine::Log::setSink([&](std::string_view, std::string_view line) {
        if (line.find("not dispathed") != std::string_view::npos) warnings.emplace_back(line);
    });
    for (const std::string& file : ContentLinter::contentFiles()) {
        pugi::xml_document document;
        // Only files with a <node> root go to the loader. Sound tables, language lists and other
        // roots are passed over, and so is a file that pugixml cannot parse.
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
    // Only check() has run since warnings was compared with an empty list, so the check itself
    // takes the description through code that logs this line. The log gives a number where the
    // finding spells the property out.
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

// Macros are expanded before the value is judged: size="##bad##" is reported as "12x", while
// ##good## becomes 1x2 and passes as a center. Accepted forms stand among the refused ones, such
// as the range 0..360, an eight-digit glow colour, the prefixes right: and frame:, and 1e2 as a
// number. The prefix does not help x, which takes a single number, and 0x0 is no rectangle because
// the comma and the size are absent.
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
    // write() returns the absolute path of the new file, so the screen can name the template
    // without regard to the resource root.
    std::string templatePath =
        fixtures_.write("templates/card.xml", "<node type=\"sprite\">\n  <frame/>\n</node>");
    std::string screen = fixtures_.write("screen.xml", "<node type=\"node\"><children>\n<node template=\"" +
                                                           templatePath + "\"/>\n</children></node>");
    std::vector<LintFinding> findings = linter_.check(screen);
    ASSERT_EQ(findings.size(), 1u);
    // File and line are those of the template, whose <frame/> is on its second line, and via names
    // the screen whose check led there.
    EXPECT_EQ(findings[0].file, templatePath);
    EXPECT_EQ(findings[0].line, 2);
    EXPECT_EQ(findings[0].message, "no handler reads the element <frame>");
    EXPECT_EQ(findings[0].via, screen);
}

// The order of the checks matters: defines.xml comes first, so a macro that outlived its own check
// would let borrows.xml pass. The first file also shows that a node can use a macro from its own
// macroses attribute.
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
    // This file is never written; a path that leads nowhere has to give a finding, not an empty
    // list.
    EXPECT_EQ(linter_.check(fixtures_ / "absent.xml").front().message,
              "the file is missing, empty or unreadable");
}

namespace {

// A deep file, one level a line: `open` repeated, then `close` as often.
std::string nested(int levels, const std::string& open, const std::string& close, const std::string& inner) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open + "\n";
    text += inner;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
}

// One row of the table: the files to create, the one among them to check and the findings it must
// give. The what text is printed when the row fails.
struct RefusedCase {
    const char* what;
    // Files to write, by name; "{dir}" in a text is the fixture folder.
    std::vector<std::pair<std::string, std::string>> files;
    // The file checked; its findings, as printed, with the fixture folder left out.
    std::string checked;
    // Matched whole and in order. A finding about the file in general prints without a line, as in
    // "twice.xml: building it", one with a place prints as "twice.xml:1:", and one met through a
    // template ends in "(loaded by a.xml)". An empty list means that the check must find nothing.
    std::vector<std::string> expected;
};

std::vector<RefusedCase> refusedCases() {
    std::vector<RefusedCase> cases = {
        {"a template that names itself",
         {{"self.xml", "<!-- itself -->\n<node template=\"{dir}self.xml\"/>"}},
         "self.xml",
         {"self.xml:2: the template \"self.xml\" leads back to itself (self.xml uses self.xml); the game "
          "gives up 32 files deep"}},
        {"two templates that name each other",
         {{"a.xml", "<node type=\"node\"><children>\n<node template=\"{dir}b.xml\"/></children></node>"},
          {"b.xml", "<node type=\"node\"><children>\n\n<node template=\"{dir}a.xml\"/></children></node>"}},
         "a.xml",
         {"b.xml:3: the template \"a.xml\" leads back to itself (a.xml uses b.xml uses a.xml); the game "
          "gives up 32 files deep (loaded by a.xml)"}},
        {"a template that uses itself twice: two to the power of 32 loads before the loader gives up",
         {{"twice.xml",
           "<node type=\"node\"><children><node template=\"{dir}twice.xml\"/>"
           "<node template=\"{dir}twice.xml\"/></children></node>"}},
         "twice.xml",
         {"twice.xml: building it loads template files more than 10000 times (templates that use "
          "templates many times over); it is not built here",
          "twice.xml:1: the template \"twice.xml\" leads back to itself (twice.xml uses twice.xml); the game "
          "gives up 32 files deep"}},
        {"a layer whose appearance creates the layer again",
         {{"again.xml",
           "<node type=\"layerext\">\n<events><list name=\"appearance\"><createnode>\n"
           "  <path file=\"{dir}again.xml\"/></createnode></list></events>\n</node>"}},
         "again.xml",
         {"again.xml:3: the description creates itself (again.xml creates again.xml): each one made makes "
          "another"}},
        {"a created file whose template names itself: that file's fault, not the creator's",
         {{"maker.xml",
           "<node type=\"layerext\"><events><list name=\"appearance\"><createnode>"
           "<path file=\"{dir}loopy.xml\"/></createnode></list></events></node>"},
          {"loopy.xml", "<node template=\"{dir}loopy.xml\"/>"}},
         "maker.xml",
         {}},
        {"a macro defined again in terms of itself",
         {{"loop.xml",
           "<node type=\"node\">\n<macroses><m name=\"loop\" value=\"a\"/><m name=\"loop\" "
           "value=\"x##loop##\"/></macroses>\n"
           "<children>\n  <node type=\"node\" name=\"##loop##\"/></children></node>"}},
         "loop.xml",
         {"loop.xml:2: the macro ##loop## refers to itself (##loop## → ##loop##); the game reads the "
          "repeated one as its bare name",
          "loop.xml:4: the macro ##loop## refers to itself (##loop## → ##loop##); the game reads the "
          "repeated one as its bare name"}},
        {"bitmap fonts that do not load",
         {{"broken.fnt", "info face=nothing\n"},
          {"fonts.xml",
           "<node type=\"node\"><children>\n<node type=\"label\" font=\"fonts/nowhere.fnt\"/>\n"
           "<node type=\"label\" font=\"{dir}broken.fnt\" text=\"x\"/>\n"
           "<node type=\"label\" font=\"fonts/demo_font.fnt\" text=\"fine\"/></children></node>"}},
         "fonts.xml",
         {"fonts.xml:2: the bitmap font \"fonts/nowhere.fnt\" does not load",
          "fonts.xml:3: the bitmap font \"broken.fnt\" does not load"}},
        {"a language list with broken entries",
         {{"empty.plist", "<plist version=\"1.0\"><dict/></plist>"},
          {"page.plist", "<html/>"},
          {"langs.xml",
           "<lang><languages default=\"de\">\n<language/>\n<language en=\"{dir}gone.plist\"/>\n"
           "<language ru=\"{dir}empty.plist\"/>\n<language xx=\"{dir}page.plist\"/>\n"
           "<language fr=\"lang/en/strings.plist\"/></languages></lang>"}},
         "langs.xml",
         {"langs.xml:1: default names the language \"de\", which is not listed",
          "langs.xml:2: the entry <language> names no language; it needs an attribute such as "
          "en=\"lang/en/strings.plist\"",
          "langs.xml:3: the language pack \"gone.plist\" of \"en\" is missing",
          "langs.xml:4: the language pack \"empty.plist\" of \"ru\" is empty",
          "langs.xml:5: the language pack \"page.plist\" of \"xx\" is not a property list of texts"}},
        {"a language list that chooses no language",
         {{"langs.xml",
           "<lang>\n<languages forced=\"\">\n<language en=\"lang/en/strings.plist\"/>\n"
           "</languages></lang>"}},
         "langs.xml",
         {"langs.xml:2: neither default nor forced names a language, so the game shows texts as their keys"}},
        {"a sound table entry that is not audio",
         {{"notes.mp3", "these are notes, not music"},
          {"sounds.xml",
           "<sounds>\n<notes value=\"{dir}notes.mp3\"/>\n"
           "<ok value=\"##sound_dir##button.mp3\"/>\n</sounds>"}},
         "sounds.xml",
         {"sounds.xml:2: the sound notes names \"notes.mp3\", which is not audio"}},
        {"an editor scene file",
         {{"panel.csb",
           "<studio version=\"1\">\n  <node name=\"root\">\n"
           "    <node kind=\"spritee\" name=\"a\"/>\n"
           "    <node kind=\"sprite\" name=\"b\" image=\"nothing.png\"/>\n"
           "    <node kind=\"text\" name=\"c\" font=\"fonts/none.ttf\" fontsize=\"20\"/>\n"
           "    <node name=\"d\" scale=\"big\"/>\n    <node kind=\"spritee\" name=\"a2\"/>\n"
           "    <node kind=\"sprite\" image=\"star.png\"/>\n"
           "  </node>\n</studio>"}},
         "panel.csb",
         {"panel.csb:3: unknown node kind \"spritee\": the element and its children are skipped",
          "panel.csb:4: no image \"nothing.png\" for \"b\"",
          "panel.csb:5: font \"fonts/none.ttf\" of \"c\" cannot be opened",
          "panel.csb:6: <node scale=\"big\">: bad value ignored",
          "panel.csb:7: unknown node kind \"spritee\": the element and its children are skipped"}},
        {"createnode nodes nested past the loader's limit",
         {{"spawns.xml", nested(200, "<node type=\"nodeext\"><events><list name=\"l\"><createnode>",
                                "</createnode></list></events></node>", "<node type=\"node\"/>")}},
         "spawns.xml",
         {"spawns.xml:65: nodes that \"createnode\" builds nest deeper than 64 inside each other here; it "
          "is not built here"}},
        {"children nested a hundred thousand deep",
         {{"deep.xml", "<node type=\"node\" tag=\"##deep##\"><children>\n" +
                           nested(100000, "<node type=\"node\"><children>", "</children></node>", "<node/>") +
                           "</children></node>"}},
         "deep.xml",
         {"deep.xml:1: nothing defines the macro ##deep##; it reads as \"deep\"",
          "deep.xml:129: children nest deeper than 128 levels here; the game skips the deeper ones"}},
    };
    // Each file uses the next one twice, twenty files down: a million loads.
    RefusedCase wide{"templates used many times over", {}, "wide0.xml", {}};
    // The loads double from file to file: 2 of wide1, 4 of wide2, up to 1,048,576 of wide20. No
    // file leads back to itself, and 21 files stay within the depth limit of 32, so the number of
    // loads is the only rule broken.
    for (int i = 0; i < 20; ++i) {
        std::string next = "<node template=\"{dir}wide" + std::to_string(i + 1) + ".xml\"/>";
        wide.files.push_back({"wide" + std::to_string(i) + ".xml",
                              "<node type=\"node\"><children>" + next + next + "</children></node>"});
    }
    wide.files.push_back({"wide20.xml", "<node type=\"node\"/>"});
    wide.expected = {
        "wide0.xml: building it loads template files more than 10000 times (templates that use "
        "templates many times over); it is not built here"};
    cases.push_back(std::move(wide));
    // Forty files in a chain: the loader stops at 32.
    RefusedCase chain{"templates nested forty files deep", {}, "chain0.xml", {}};
    // chain0 to chain38 each name the next file, and chain39 is a plain node that ends the chain.
    // Each file is loaded at most once, far from the limit of 10000 loads, so only the depth is
    // reported.
    for (int i = 0; i < 40; ++i)
        chain.files.push_back({"chain" + std::to_string(i) + ".xml",
                               i == 39 ? "<node type=\"node\"/>"
                                       : "<node template=\"{dir}chain" + std::to_string(i + 1) + ".xml\"/>"});
    chain.expected = {"chain0.xml: templates nest deeper than 32 files; the game builds none deeper"};
    cases.push_back(std::move(chain));
    return cases;
}

// Works on its own copy of the text and replaces each occurrence of from, which must not be empty,
// as an empty string is found at any position and the loop would not end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that itself contains from is
    // not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST_F(ContentLinterTest, WhatTheGameRefusesIsFoundOnItsLineAndNothingCrashesTheCheck) {
    for (const RefusedCase& c : refusedCases()) {
        // Each row gets a new folder, so rows that use the same file name, as two do with
        // langs.xml, cannot see each other's files.
        testing_support::TempDir dir;
        // The table writes "{dir}self.xml" without a slash, so dir.path() has to end with a
        // separator. Taking the same path out again below leaves "self.xml".
        for (const auto& [name, text] : c.files) dir.write(name, replaced(text, "{dir}", dir.path()));
        std::vector<std::string> printed;
        // The folder can occur in the file, the message and the via part, so it is removed after
        // describe() has joined them.
        for (const LintFinding& finding : linter_.check(dir / c.checked))
            printed.push_back(replaced(ContentLinter::describe(finding), dir.path(), ""));
        EXPECT_EQ(printed, c.expected) << c.what;
    }
}

// Each case is a content folder with nothing in it but ini/config.xml in a form that cannot be
// read as a configuration. The reason differs, but each message must end by saying that the
// default configuration is used.
TEST_F(ContentLinterTest, AConfigurationThatIsNoFileIsReported) {
    std::string sample = engine::FileUtils::shared().resourceRoot();
    struct Case {
        bool folder;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {true, "", "it is a folder, not a file; the game uses its default configuration"},
        {false, "", "the file is missing, empty or unreadable; the game uses its default configuration"},
        {false, "<config>",
         "the file does not parse: Start-end tags mismatch; the game uses its default configuration"},
    };
    for (const Case& c : cases) {
        testing_support::TempDir content;
        // A file written below ini/config.xml turns that name into a folder.
        if (c.folder)
            content.write("ini/config.xml/inside.txt", "x");
        else
            content.write("ini/config.xml", c.text);
        engine::FileUtils::shared().setResourceRoot(content.path());
        // Each pass asks for the same relative name under another root, so nothing that FileUtils
        // remembers of the previous root may answer for it.
        engine::FileUtils::shared().purgeCache();
        std::vector<std::string> files = ContentLinter::contentFiles();
        // The name has to be listed even when it is a folder or an empty file; otherwise a check
        // of all the content would pass it by.
        EXPECT_NE(std::find(files.begin(), files.end(), "ini/config.xml"), files.end());
        std::vector<LintFinding> findings = linter_.check("ini/config.xml");
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].message, c.expected);
    }
    // The later tests read the sample content through this root, and TearDown does not restore it.
    engine::FileUtils::shared().setResourceRoot(sample);
    engine::FileUtils::shared().purgeCache();
}
