#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/core/IntrusivePtr.h"
#include "app/core/ParamCollection.h"
#include "app/core/node_helpers.h"
#include "engine/actions/FadeTo.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "framework/core/xmlLoader.h"
#include "tests/support/FrameworkFixture.h"
#include "tests/support/TestKinds.h"

namespace {

using engine::Node;

class XmlLoaderTest : public FrameworkTest {
protected:
    // The base fixture is prepared before the test kinds are booked, and both happen before a test
    // loads its first description.
    void SetUp() override {
        FrameworkTest::SetUp();
        bookTestKinds();
    }

    // Writes the text under the given name and loads it at once. The file stays, so a later call
    // in the same test can name it again as a template or load it with other arguments, as
    // unknown.xml is. The result is null when the load fails.
    IntrusivePtr<Node> loadText(std::string_view name, std::string_view xml) {
        write(name, xml);
        return xmlLoader::load_node(name);
    }
    // Gives null both when the path leads nowhere and when the node found there is of another
    // type, so one null check covers both. The pointer is borrowed from the tree: keep the loaded
    // root alive while using it.
    template <class T>
    static T* child(Node* parent, std::string_view path) {
        return dynamic_cast<T*>(getNodeByPath(parent, path));
    }
};

}  // namespace

TEST_F(XmlLoaderTest, TemplateIsAppliedFirstThenTheElementsOwnAttributes) {
    write("base.xml", R"(<node type="sprite" pos="10x10" tag="5" rotation="15">
                           <children><node type="node" name="title" pos="1x1"/></children>
                         </node>)");
    // The template attribute goes through macro expansion, so ##base_file## has to be defined
    // before top.xml is loaded.
    Macros::set("base_file", "base.xml");
    auto node = loadText("top.xml", R"(<node template="##base_file##" pos="20x30" rotation="45"/>)");
    ASSERT_TRUE(node);
    EXPECT_TRUE(dynamic_cast<engine::Sprite*>(node.get())) << "the template's type";
    EXPECT_EQ(node->getPosition(), (engine::Vec2{20, 30})) << "the element's own position wins";
    EXPECT_FLOAT_EQ(node->getRotation(), 45);
    EXPECT_EQ(node->getTag(), 5) << "what only the template sets stays";
    // The element lists no children of its own, so title can only have come from the template.
    EXPECT_NE(node->getChildByName("title"), nullptr);

    auto typed = loadText("typed.xml", R"(<node template="base.xml" type="node"/>)");
    ASSERT_TRUE(typed);
    // typeid demands exactly Node. A dynamic_cast to Node would also succeed for the template's
    // sprite and prove nothing.
    EXPECT_EQ(typeid(*typed), typeid(Node)) << "the element's type overrides the template's";
}

TEST_F(XmlLoaderTest, ChildrenFoundByNameOrPathAreChangedNotDuplicated) {
    write("panel.xml", R"(<node type="node">
                            <children>
                              <node type="sprite" name="title" pos="1x1"><children><node type="node" name="inner"/></children></node>
                            </children>
                          </node>)");
    // The entries for title and title/inner carry no type, so they can only change nodes that
    // exist already. This works because panel.xml is applied before this list of children is read.
    auto node = loadText("screen.xml", R"(<node template="panel.xml">
                              <children>
                                <node name="title" pos="5x6"/>
                                <node path="title/inner" visible="no"/>
                                <node type="no_such_kind" name="ghost"/>
                                <node type="node" name="behind" z="-3"/>
                                <other type="node" name="not_a_node_element"/>
                              </children>
                            </node>)");
    ASSERT_TRUE(node);
    ASSERT_EQ(node->getChildrenCount(), 2u)
        << "title once, behind; the unknown kind and the other element skipped";
    auto* title = child<engine::Sprite>(node.get(), "title");
    ASSERT_NE(title, nullptr) << "still the template's sprite";
    EXPECT_EQ(title->getPosition(), (engine::Vec2{5, 6}));
    EXPECT_FALSE(getNodeByPath(node.get(), "title/inner")->isVisible());
    // inner was reached through its path and hidden. A second child here would mean that the path
    // entry had built a new node.
    EXPECT_EQ(title->getChildrenCount(), 1u);
    EXPECT_EQ(node->getChildByName("behind")->getLocalZOrder(), -3) << "added with its own z-order";
}

TEST_F(XmlLoaderTest, AChildsTemplateIsAppliedOnceBeforeItsAttributes) {
    // The template's only child has no name, so no later entry can match it. The number of
    // children therefore counts the applications: a template applied twice to one node would leave
    // two.
    write("row.xml", R"(<node type="node" tag="3"><children><node type="node"/></children></node>)");
    auto node = loadText("rows.xml", R"(<node type="node">
                              <children>
                                <node template="row.xml" name="first" tag="4"/>
                                <node type="node" name="second"/>
                                <node template="row.xml" name="second"/>
                              </children>
                            </node>)");
    ASSERT_TRUE(node);
    Node* first = node->getChildByName("first");
    ASSERT_NE(first, nullptr);
    // The template sets tag 3 and the entry's own attribute then sets 4. In the opposite order 3
    // would remain.
    EXPECT_EQ(first->getTag(), 4);
    EXPECT_EQ(first->getChildrenCount(), 1u);
    // This node was built without children by the first entry of that name. The second entry finds
    // it and applies row.xml to it, which brings the count from 0 to 1.
    EXPECT_EQ(node->getChildByName("second")->getChildrenCount(), 1u)
        << "a found child takes the template once";
    EXPECT_EQ(node->getChildrenCount(), 2u);
}

TEST_F(XmlLoaderTest, MacrosAreGlobalAndTheLaterDefinitionWins) {
    // The returned node is dropped at once, since only the macros that the load leaves behind
    // matter: tint as FF0000 and side as left.
    loadText("red.xml", R"(<node type="node" macroses="tint:FF0000,side:left"/>)");
    loadText("green.xml",
             R"(<node type="node"><macroses><macros name="tint" value="00FF00"/></macroses></node>)");
    // tint is now 00FF00 from the second file, which gives the colour 0, 255, 0. side was not
    // redefined and still reads left.
    auto node = loadText("user.xml", R"(<node type="node" color="##tint##" name="##side##_##unset##"/>)");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getColor(), (engine::Color3B{0, 255, 0}));
    EXPECT_EQ(node->getName(), "left_unset") << "a macro never set reads as its bare name";

    // A description's own macros apply to the attributes after them and to its children.
    auto own = loadText("own.xml", R"(<node type="node" macroses="w:7" x="##w##">
                          <children><node type="node" name="c" y="##w##"/></children></node>)");
    EXPECT_FLOAT_EQ(own->getPositionX(), 7);
    EXPECT_FLOAT_EQ(own->getChildByName("c")->getPositionY(), 7);
}

TEST_F(XmlLoaderTest, MacroCyclesInAttributesEnd) {
    // Set twice: a new macro is stored expanded, a present one as written.
    Macros::set("a", "");
    Macros::set("b", "");
    // Both names are present by now, so the references are kept as written and form a real cycle.
    // Without the two empty definitions, ##b## would be expanded while being stored, b would be
    // unset and a would simply hold the letter b.
    Macros::set("a", "##b##");
    Macros::set("b", "##a##");
    // This name is new, so its value is expanded on storing: ##self## is still unset and reads as
    // self, which leaves xselfy.
    Macros::set("self", "x##self##y");
    auto node = loadText("cycle.xml", R"(<node type="node" name="##a##" tag="##self##"/>)");
    ASSERT_TRUE(node);
    // The expansion goes from ##a## to ##b## and back to ##a##, where the repeated name is left
    // bare instead of being followed again.
    EXPECT_EQ(node->getName(), "a");
    EXPECT_EQ(node->getTag(), 0) << "\"xselfy\" is no number";
}

TEST_F(XmlLoaderTest, TextIsExpandedTranslatedAndKeepsItsSource) {
    Macros::set("level", "menu_title");
    auto node = loadText("texts.xml", R"(<node type="node">
                              <children>
                                <node type="sourcelabel" name="caption" text="##level##"/>
                                <node type="textbutton" name="button" text="Play ##level##"/>
                              </children>
                            </node>)");
    ASSERT_TRUE(node);
    auto* caption = child<SourceLabel>(node.get(), "caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "menu_title");
    EXPECT_EQ(caption->source, "##level##") << "the source string is the value as written";
    // Here the macro is only a part of the text, and the words around it have to survive the
    // expansion.
    EXPECT_EQ(child<TextButton>(node.get(), "button")->text, "Play menu_title");
}

TEST_F(XmlLoaderTest, ItemsAndUnclippedChildrenFillOnlyScrollMenus) {
    auto plain = loadText("plain_menu.xml", R"(<node type="menu" name="plain">
                           <items><node name="x" imageN="button_normal.png"/></items>
                           <children_nonscissor><node type="node" name="y"/></children_nonscissor>
                         </node>)");
    ASSERT_TRUE(plain);
    // Both x and y would be counted here if a plain menu read either of the two elements.
    EXPECT_EQ(plain->getChildrenCount(), 0u);
    EXPECT_EQ(logged("plain_menu"), 0) << "ignored, not reported";

    // Three entries make two items: the second play has no image and only adds a sound to the
    // first. The children_nonscissor element is meant for the layer outside the clipped area.
    auto node = loadText("scroll.xml", R"(<node type="scrollmenu_standin" cols="3">
                           <items>
                             <item name="play" imageN="a.png" imageS="b.png" text="Go ##what##" font="f.fnt"/>
                             <item name="play" sound="click"/>
                             <item name="shop" imageN="c.png" macroses="what:x"/>
                           </items>
                           <children_nonscissor><node type="node" name="badge"/></children_nonscissor>
                         </node>)");
    auto* menu = dynamic_cast<ScrollMenuStandIn*>(node.get());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->pushed, (std::vector<std::string>{"a.png|b.png|", "c.png||"}))
        << "the second play is found";
    ASSERT_EQ(menu->items.size(), 2u);
    auto* play = static_cast<TextButton*>(menu->items[0]);
    // The macro what is defined only by the shop entry further down. It is still unset when play
    // is read, so it reads as its bare name.
    EXPECT_EQ(play->text, "Go what");
    EXPECT_EQ(play->font, "f.fnt");
    EXPECT_EQ(play->sound, "click");
    EXPECT_EQ(menu->items[1]->getName(), "shop");
    // The single 3 is the cols attribute. One entry for each item would mean that the menu was
    // laid out again after every push.
    EXPECT_EQ(menu->alignedWith, (std::vector<int>{3})) << "laid out once, after the last item";
    // The badge is looked up from the unclipped layer, not from the menu, to show where such
    // children end up.
    EXPECT_NE(getNodeByPath(menu->getUnclippedLayer(), "badge"), nullptr);
}

TEST_F(XmlLoaderTest, SelfReferringTemplatesGiveNullAndLogOnce) {
    write("loop.xml", R"(<node template="loop.xml" type="node"/>)");
    EXPECT_FALSE(xmlLoader::load_node("loop.xml"));
    // The second attempt fails in the same way, and the count below shows that its message is not
    // written again.
    EXPECT_FALSE(xmlLoader::load_node("loop.xml"));
    EXPECT_EQ(logged("path=[loop.xml]"), 1);

    // Neither file names itself here, so the loop is only visible across two files.
    write("ping.xml", R"(<node template="pong.xml"/>)");
    write("pong.xml", R"(<node template="ping.xml"/>)");
    EXPECT_FALSE(xmlLoader::load_node("ping.xml"));

    // A child whose template holds the parent again: the nesting of files ends it too.
    write("outer.xml",
          R"(<node type="node"><children><node template="outer.xml" name="again"/></children></node>)");
    auto outer = xmlLoader::load_node("outer.xml");
    ASSERT_TRUE(outer);
    int depth = 0;
    // The root counts as 1 and each nested again adds one. The check is an upper bound, so a load
    // that stops earlier passes as well.
    for (Node* n = outer.get(); n; n = n->getChildByName("again")) ++depth;
    EXPECT_LE(depth, xmlLoader::kMaxTemplateDepth + 1);

    // Applying a file to an existing node differs from load_node: there is nothing to create, so
    // the attributes still arrive although the template chain never reaches a plain file.
    auto node = make_intrusive<Node>();
    write("apply_loop.xml", R"(<node template="apply_loop.xml" tag="2"/>)");
    xmlLoader::load(node.get(), "apply_loop.xml");
    EXPECT_EQ(node->getTag(), 2) << "applying ends as well";
}

TEST_F(XmlLoaderTest, MissingOrBrokenFilesAndUnknownTypesGiveNull) {
    EXPECT_FALSE(xmlLoader::load_node("no_such.xml"));
    // A type argument does not make up for a missing file.
    EXPECT_FALSE(xmlLoader::load_node("no_such.xml", "node"));
    EXPECT_FALSE(loadText("broken.xml", R"(<node type="node" pos="1x1")"));
    EXPECT_FALSE(loadText("empty.xml", ""));
    EXPECT_FALSE(loadText("untyped.xml", R"(<node pos="1x1"/>)"));
    EXPECT_FALSE(loadText("unknown.xml", R"(<node type="wobbler"/>)"));
    // The file is still there from the line before. The argument replaces its unknown type, so the
    // same text that gave null now gives a sprite.
    EXPECT_TRUE(xmlLoader::load_node("unknown.xml", "sprite")) << "the type argument overrides";

    auto node = make_intrusive<Node>();
    xmlLoader::load(node.get(), "no_such.xml");
    // The unclosed text does contain pos="1x1". A loader that applied attributes before finding
    // the error would move the node to 1, 1, which the next check would show.
    xmlLoader::load(node.get(), "broken.xml");
    EXPECT_EQ(node->getPosition(), (engine::Vec2{})) << "nothing changed";
    EXPECT_FALSE(xmlLoader::load_node<engine::Sprite>("untyped.xml"));
    write("sprite.xml", R"(<node type="sprite"/>)");
    EXPECT_TRUE(xmlLoader::load_node<engine::Sprite>("sprite.xml"));
    // The file loads well but holds a sprite. The typed form answers null on such a mismatch
    // instead of handing out a wrongly typed pointer.
    EXPECT_FALSE(xmlLoader::load_node<engine::Menu>("sprite.xml"));
}

TEST_F(XmlLoaderTest, UnknownPropertiesAndElementsAreLoggedOncePerMessage) {
    // A name that was never booked has identifier 0, so wobble and shimmer produce the very same
    // message. The attribute image is known to the loader, but a plain node has no use for it.
    std::string xml = R"(<node type="node" name="noisy" wobble="1" shimmer="2" image="x.png">
                           <gizmo/><gizmo/><children><node type="node" name="c"><gadget/></node></children>
                         </node>)";
    loadText("noisy.xml", xml);
    loadText("noisy.xml", xml);
    EXPECT_EQ(logged("property with name[0] not dispathed node by name[noisy]"), 1);
    // Two gizmo elements in each of two loads make four occurrences with one path, hence one
    // message.
    EXPECT_EQ(logged("xml node will not reading. path=[/node/gizmo]"), 1);
    EXPECT_EQ(logged("xml node will not reading. path=[/node/children/node/gadget]"), 1);
    EXPECT_EQ(logged("name[36]"), 0) << "a row that the node's kind lacks is not reported";
}

TEST_F(XmlLoaderTest, ExtendedNodesGetTheirHooks) {
    Macros::set("hp_base", "120");
    // A macro with a recognisable value tells the hooks apart: those given expanded values record
    // the word expanded, those given raw ones record ##m##.
    Macros::set("m", "expanded");
    auto node = loadText(
        "ext.xml", R"(<node type="recording" name="ext" pos="mine" x="7" custom="##m##" tag="##m##" odd="v">
                           <paramcollection><speed>10</speed><param name="hp" value="##hp_base##"/></paramcollection>
                           <actions><action name="fade" value="FadeOut[1]"/><action name="fade" value="FadeTo[1,9]"/></actions>
                           <events><event name="go"/></events>
                           <mystery/>
                         </node>)");
    auto* ext = dynamic_cast<RecordingExt*>(node.get());
    ASSERT_NE(ext, nullptr);
    // The node's own hook accepted the value mine, so the loader did not try to read it as a
    // position. Only the separate x attribute then moved the node, to 7.
    EXPECT_EQ(ext->getPosition(), (engine::Vec2{7, 0})) << "the node took pos itself";
    EXPECT_THAT(ext->byId, testing::Contains(std::pair<int, std::string>{xmlLoader::kPos, "mine"}));
    EXPECT_THAT(ext->byId, testing::Contains(std::pair<int, std::string>{xmlLoader::kTag, "expanded"}))
        << "expanded for the id hook";
    EXPECT_EQ(ext->byName,
              (std::vector<std::pair<std::string, std::string>>{{"custom", "##m##"}, {"odd", "v"}}))
        << "only what the table left, as written";
    // Both custom and odd reach the name hook, but the node accepts custom there, so the report is
    // due to odd.
    EXPECT_EQ(logged("property with name[0] not dispathed node by name[ext]"), 1);
    EXPECT_EQ(ext->params.get("speed"), "10");
    EXPECT_EQ(ext->params.get("hp"), "120");
    // The list holds just these two, so the actions and events elements do not pass through this
    // hook.
    EXPECT_EQ(ext->entities, (std::vector<std::string>{"paramcollection", "mystery"}));
    EXPECT_EQ(logged("path=[/node/mystery]"), 1) << "the node did not read it";
    ASSERT_TRUE(ext->actions["fade"]);
    // Both actions are called fade. The later one replaces the earlier, so the opacity is the 9 of
    // FadeTo[1,9].
    EXPECT_EQ(static_cast<engine::FadeTo*>(ext->actions["fade"].get())->getEndOpacity(), 9);
    EXPECT_EQ(ext->eventLists, 1);
    EXPECT_EQ(ext->loaded, 1);
}

TEST_F(XmlLoaderTest, OnlyLoadsStartedAtDepthZeroSendTheLoadedNotification) {
    write("ext_base.xml", R"(<node type="recording"/>)");
    auto templated = loadText("ext_templated.xml", R"(<node template="ext_base.xml"/>)");
    // Two files were read to build this node, yet the hook ran once.
    EXPECT_EQ(static_cast<RecordingExt*>(templated.get())->loaded, 1) << "not again for its template";

    auto node = loadText("ext_top.xml", R"(<node type="recording">
                           <children>
                             <node type="recording" name="plain"/>
                             <node template="ext_base.xml" name="templated"/>
                           </children></node>)");
    ASSERT_TRUE(node);
    EXPECT_EQ(static_cast<RecordingExt*>(node.get())->loaded, 1);
    EXPECT_EQ(child<RecordingExt>(node.get(), "plain")->loaded, 0) << "children hear it from their parent";
    EXPECT_EQ(child<RecordingExt>(node.get(), "templated")->loaded, 1)
        << "a child template is a load of its own";
    // The last argument is the starting depth. With 1 the load counts as part of an outer one, and
    // the notification is left to whoever started that.
    auto nested = xmlLoader::load_node("ext_base.xml", "", 1);
    EXPECT_EQ(static_cast<RecordingExt*>(nested.get())->loaded, 0);
}

TEST_F(XmlLoaderTest, CallbacksComeFromTheInnermostNodeOnTheLoadingStackThatKnowsThem) {
    // While the innermost items are built, the loading stack holds screen and, above it, panel.
    // The name close is known to screen only, both to the two of them and nobody to neither. The
    // slider is there to show that another kind of node can carry a callback too.
    auto node = loadText("callbacks.xml", R"(<node type="recording" name="screen" knows="close,both">
                           <children>
                             <node type="recording" name="panel" knows="both">
                               <children>
                                 <node type="menuitem" name="close" callback="close"/>
                                 <node type="menuitem" name="both" callback="both"/>
                                 <node type="menuitem" name="nobody" callback="nobody"/>
                                 <node type="slider" name="slider" callback="close"/>
                               </children>
                             </node>
                           </children></node>)");
    auto* screen = static_cast<RecordingExt*>(node.get());
    auto* panel = child<RecordingExt>(node.get(), "panel");
    // The items are activated after the load has ended, so their callbacks have to be bound while
    // the recording nodes are still on the stack.
    child<engine::MenuItem>(node.get(), "panel/close")->activate();
    child<engine::MenuItem>(node.get(), "panel/both")->activate();
    child<engine::MenuItem>(node.get(), "panel/nobody")->activate();
    // Each list has exactly one entry, which also shows that the callback nobody reached neither
    // node and that panel did not pass both on to screen.
    EXPECT_EQ(screen->fired, (std::vector<std::string>{"screen:close"}));
    EXPECT_EQ(panel->fired, (std::vector<std::string>{"panel:both"}));
}

TEST_F(XmlLoaderTest, TheLoadingStackHoldsAReference) {
    auto ext = make_intrusive<RecordingExt>();
    unsigned before = ext->referenceCount();
    xmlLoader::bookDirectory(ext.get());
    EXPECT_EQ(ext->referenceCount(), before + 1);
    xmlLoader::unbookDirectory(ext.get());
    EXPECT_EQ(ext->referenceCount(), before);
    // The entry is already gone. Releasing a reference again here would take the one that ext
    // itself holds and destroy the node while the test still uses it.
    xmlLoader::unbookDirectory(ext.get());
    EXPECT_EQ(ext->referenceCount(), before) << "removing what is not there does nothing";
}

TEST_F(XmlLoaderTest, PropertyRegistryBooksNamesAndIds) {
    EXPECT_EQ(xmlLoader::strToPropertyType("pos"), xmlLoader::kPos);
    EXPECT_EQ(xmlLoader::strToPropertyType("shaderprogram"), 83);
    EXPECT_EQ(xmlLoader::propertyTypeToStr(xmlLoader::kImageN), "imageN");
    // 0 stands for a name that is not booked and an empty string for an identifier that is not, so
    // neither lookup fails on unknown input.
    EXPECT_EQ(xmlLoader::strToPropertyType("never_booked"), 0);
    EXPECT_EQ(xmlLoader::propertyTypeToStr(0), "");
    EXPECT_EQ(xmlLoader::propertyTypeToStr(48), "");

    // One booking fills both directions, from name to identifier and back.
    xmlLoader::bookProperty("speed_bonus", 90);
    EXPECT_EQ(xmlLoader::strToPropertyType("speed_bonus"), 90);
    EXPECT_EQ(xmlLoader::propertyTypeToStr(90), "speed_bonus");

    auto ext = make_intrusive<RecordingExt>();
    ext->setName("booked");
    xmlLoader::setProperty(ext.get(), "speed_bonus", "3");
    EXPECT_EQ(ext->byId.back(), (std::pair<int, std::string>{90, "3"})) << "booked names reach the id hook";
    // The hook is offered the value but does not accept it, and the loader has no handling of its
    // own for 90, so the call returns false. The attempt by name above caused the same message,
    // which is why it is counted once.
    EXPECT_FALSE(xmlLoader::setProperty(ext.get(), 90, "3"));
    EXPECT_EQ(logged("property with name[90] not dispathed node by name[booked]"), 1);
    EXPECT_TRUE(xmlLoader::setProperty(ext.get(), xmlLoader::kPos, "mine"));
    // For z the node declines and the loader's own handling sets the order, whereas for pos above
    // the node took the value itself. Both count as success.
    EXPECT_TRUE(xmlLoader::setProperty(ext.get(), xmlLoader::kZ, "4"));
    EXPECT_EQ(ext->getLocalZOrder(), 4);
    xmlLoader::setProperty(ext.get(), "template", "a.xml");
    // The four calls are the two for speed_bonus, the one for pos and the one for z.
    EXPECT_EQ(ext->byId.size(), 4u) << "\"template\" is no property";
}

TEST_F(XmlLoaderTest, BookingAnIdentifierThatAnotherNameHoldsFailsLoudly) {
    EXPECT_TRUE(xmlLoader::bookProperty("tutorial_step", 91));
    EXPECT_TRUE(xmlLoader::bookProperty("tutorial_step", 91)) << "the same booking again is no clash";
#ifdef NDEBUG
    // With NDEBUG defined a clash is refused by the return value and a log line, and the program
    // goes on. Otherwise the same call ends the process, so the two builds need different checks.
    EXPECT_FALSE(xmlLoader::bookProperty("tower_range", 91));
    EXPECT_EQ(
        logged("the property identifier 91 is taken by \"tutorial_step\"; \"tower_range\" is not booked"), 1);
    EXPECT_EQ(xmlLoader::strToPropertyType("tower_range"), 0) << "refused";
    // The refused call must not disturb the earlier holder in either direction of the registry.
    EXPECT_EQ(xmlLoader::propertyTypeToStr(91), "tutorial_step");
    EXPECT_FALSE(xmlLoader::bookProperty("position", xmlLoader::kPos)) << "the loader's own are taken too";
    EXPECT_EQ(xmlLoader::propertyTypeToStr(xmlLoader::kPos), "pos");
#else
    // gtest runs this statement in a process of its own, so the test program survives. The empty
    // pattern accepts whatever is printed.
    EXPECT_DEATH(xmlLoader::bookProperty("tower_range", 91), "");
#endif
}

TEST_F(XmlLoaderTest, ParameterCollectionsComeFromNamesValuesAndTexts) {
    Macros::set("hp_base", "250");
    // Three ways to give an entry: an element's name with its text, a param with name and value,
    // and an element's name with a value attribute. When both value and text are present, as for
    // armor, the value counts.
    write("unit.xml", R"(<params><speed>10</speed><param name="hp" value="##hp_base##"/><speed>12</speed>
                         <armor value="3">ignored</armor></params>)");
    ParamCollection params("speed:1,kept:yes");
    xmlLoader::load_paramcollection(params, "unit.xml");
    EXPECT_EQ(params.get("speed"), "12") << "a later entry replaces";
    EXPECT_EQ(params.get("hp"), "250");
    EXPECT_EQ(params.get("armor"), "3");
    EXPECT_EQ(params.get("kept"), "yes");
    xmlLoader::load_paramcollection(params, "no_such.xml");
    // The four are speed, kept, hp and armor. The missing file neither adds nor clears anything.
    EXPECT_EQ(params.size(), 4u);
}

TEST_F(XmlLoaderTest, TemporalMacrosLastForTheirScope) {
    {
        // The object needs a name. An unnamed temporary would be destroyed at the end of this
        // statement, and its macros would be gone before parse runs.
        xmlLoader::macros::Temporal scope({{"unit", "tank"}, {"speed", "3"}});
        EXPECT_EQ(xmlLoader::macros::parse("##unit##:##speed##"), "tank:3");
    }
    EXPECT_EQ(xmlLoader::macros::parse("##unit##"), "unit");
}

TEST_F(XmlLoaderTest, DeeplyNestedChildrenAreCutWithoutExhaustingTheStack) {
    std::string xml;
    // The nesting has to exceed the loader's limit: with a kMaxTreeDepth of 5000 or more nothing
    // would be cut and the test would fail.
    for (int i = 0; i < 5000; ++i) xml += R"(<node type="node" name="n"><children>)";
    for (int i = 0; i < 5000; ++i) xml += "</children></node>";
    auto node = loadText("deep.xml", xml);
    ASSERT_TRUE(node);
    int depth = 0;
    for (Node* n = node.get(); n; n = n->getChildByName("n")) ++depth;
    // The root is counted as well, hence one more than the limit. What lies deeper is dropped
    // while the upper part of the tree is kept.
    EXPECT_EQ(depth, xmlLoader::kMaxTreeDepth + 1);
    EXPECT_EQ(logged("children nest deeper than"), 1);
}

TEST_F(XmlLoaderTest, ManyNamedSiblingsAreFoundByTheirFirstNameHolder) {
    std::string xml = R"(<node type="node"><children>)";
    for (int i = 0; i < 300; ++i) xml += R"(<node type="node" name="n)" + std::to_string(i) + R"("/>)";
    // Found again in the same list: the first of each name changes, none is added.
    xml += R"(<node name="n7" tag="7"/><node name="n299" tag="299"/>)";
    // A child renamed while the list loads is found by its new name only.
    xml +=
        R"(<node name="n10" tag="10" name2="x"/><node type="node" name="late"/><node name="late" tag="1"/>)";
    xml += "</children></node>";
    auto node = loadText("siblings.xml", xml);
    ASSERT_TRUE(node);
    // The 300 numbered children and late. The entries without a type only changed nodes that were
    // there.
    EXPECT_EQ(node->getChildrenCount(), 301u);
    EXPECT_EQ(node->getChildByName("n7")->getTag(), 7);
    EXPECT_EQ(node->getChildByName("n299")->getTag(), 299);
    EXPECT_EQ(node->getChildByName("late")->getTag(), 1);

    // Loaded again onto the same node: every child is found, none duplicated.
    xml = R"(<node><children>)";
    for (int i = 0; i < 300; ++i)
        xml += R"(<node name="n)" + std::to_string(i) + R"(" z=")" + std::to_string(i) + R"("/>)";
    write("again.xml", xml + "</children></node>");
    // After this no child answers to n5, and the entry for n5 in again.xml has no type to build
    // one from. The count stays at 301 and the renamed child keeps its z-order of 0.
    node->getChildByName("n5")->setName("renamed");
    xmlLoader::load(node.get(), "again.xml");
    EXPECT_EQ(node->getChildrenCount(), 301u) << "n5 was renamed, so a fresh n5 is built";
    EXPECT_EQ(node->getChildByName("n200")->getLocalZOrder(), 200);
    EXPECT_EQ(node->getChildByName("renamed")->getLocalZOrder(), 0);
}

TEST_F(XmlLoaderTest, APropertyThatANodeTakesByNameIsNoFault) {
    // The first four kinds of use must stay silent in the log. The sprite named plain is the
    // counterpart: its two reports prove that the same attributes are logged when nobody takes
    // them.
    auto screen = loadText("by_name.xml", R"(<node type="layerext" name="layer" dispatchbackbutton="yes">
        <children>
          <node type="nodeparameters" name="params" scale_icons="2x2" clear="" pair="x:nothing.png"/>
          <node type="recording" name="ext" custom="1"/>
          <node type="node" name="child" path=""/>
          <node type="sprite" name="plain" dispatchbackbutton="yes" custom="2"/>
        </children></node>)");
    ASSERT_TRUE(screen);
    EXPECT_EQ(logged("not dispathed node by name[layer]"), 0);
    EXPECT_EQ(logged("not dispathed node by name[params]"), 0);
    EXPECT_EQ(logged("not dispathed node by name[ext]"), 0);
    EXPECT_EQ(logged("not dispathed node by name[child]"), 0) << "a child's path is the loader's own";
    EXPECT_EQ(logged("property with name[98] not dispathed node by name[plain]"), 1) << "no sprite takes it";
    // The name custom has no identifier of its own and is reported as 0, while dispatchbackbutton
    // is booked and is reported by its number.
    EXPECT_EQ(logged("property with name[0] not dispathed node by name[plain]"), 1);

    // Set by an event, the same holds.
    auto* ext = child<RecordingExt>(screen.get(), "ext");
    xmlLoader::setProperty(ext, "custom", "3");
    EXPECT_EQ(logged("not dispathed node by name[ext]"), 0);
    EXPECT_EQ(xmlLoader::strToPropertyType("dispatchbackbutton"), xmlLoader::kDispatchBackButton);
}
