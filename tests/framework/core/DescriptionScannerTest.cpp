#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "framework/core/CompiledDescription.h"
#include "framework/core/DescriptionScanner.h"
#include "tests/support/CompiledTreeDump.h"

using test_support::dumpTree;

namespace {

// The tree the usual way: parsed, then compiled.
std::string parsedDump(const std::string& text) {
    std::string copy = text;
    pugi::xml_document document;
    if (!document.load_buffer_inplace(copy.data(), copy.size()) || !document.document_element())
        return "refused";
    CompiledTree tree;
    tree.reserve(copy);
    tree.compile(document.document_element());
    return dumpTree(tree);
}

// Every element and part of a scanned tree finds, as parsed, the node written where it says.
void expectSourcesResolve(const CompiledElement& element) {
    pugi::xml_node node = element.source();
    ASSERT_TRUE(node) << "offset " << element.textOffset();
    EXPECT_EQ(std::ptrdiff_t(node.offset_debug()), element.textOffset());
    for (const CompiledElement::Part& part : element.parts()) {
        ASSERT_TRUE(part.element());
        EXPECT_EQ(part.element().parent(), node);
        for (const CompiledElement& child : part.children()) expectSourcesResolve(child);
    }
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Each accepted text compiles to the very tree that parsing it compiles, offsets included.
TEST(DescriptionScanner, AcceptedFormsCompileAsParsedOnes) {
    const char* texts[] = {
        R"(<node type="sprite" name="a" pos="10x20" image="coin.png"/>)",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- first -->\n<node type='node' name = 'b'>"
        "<!-- inside --><children><node type=\"sprite\" opacity=\"##alpha##\" text=\"it's\"/>"
        "<other a=\"1\"/><node name=\"c\" text='say \"hi\"'/></children></node >\n<!-- after -->\n",
        R"(<node macroses="tint:FFD8A0,gap:36" template="ini/t.xml"><macroses><macro name="m" value="v"/></macroses>)"
        R"(<items><item name="i" imageN="n.png"/></items><events><event name="on"/></events>)"
        R"(<actions><action name="run" value="DelayTime[1]"/></actions><stuff><deep><deeper x="1"/></deep></stuff></node>)",
        "<node>some text &amp; more<children><node name=\"x\" path=\"a/b\" z=\"2\" "
        "visible=\"no\"/></children></node>",
        "<node\tname=\"tabs\"\r\n  color=\"22304F\"/>",
    };
    for (const char* text : texts) {
        std::string scanned = text;
        CompiledTree tree;
        ASSERT_TRUE(tree.scan(scanned)) << text;
        EXPECT_EQ(dumpTree(tree), parsedDump(text)) << text;
        expectSourcesResolve(tree.root());
        std::string restored = scanned;
        DescriptionScanner::restore(restored.data(), restored.size());
        EXPECT_EQ(parsedDump(restored), parsedDump(text)) << "restored: " << restored;
    }
}

// The bytes the scanner writes are put back exactly, but for white space before an '='.
TEST(DescriptionScanner, ARestoredTextIsTheTextAsItWas) {
    const std::string text =
        "<?xml version=\"1.0\"?><!-- <a b=\"c\"> --><node a=\"1\" b='#x' c = \"2\"\n"
        " d=\"\" e='say \"hi\"'><children><node f=\">\"/></children></node>";
    const std::string plain = "<node a=\"1\" b='x y' d=\"\"><n e= \"3\"/>text<!-- c --></node>";
    for (const std::string& original : {plain, text}) {
        std::string scanned = original;
        CompiledTree tree;
        ASSERT_TRUE(tree.scan(scanned)) << original;
        EXPECT_NE(scanned, original) << "names and values end with zero bytes";
        DescriptionScanner::restore(scanned.data(), scanned.size());
        EXPECT_EQ(scanned, original);
    }
}

// What the scanner does not read as a parser does is left to the parser, with the text intact.
TEST(DescriptionScanner, EverythingElseIsLeftToTheParserWithTheTextAsItWas) {
    const std::string texts[] = {
        R"(<node text="a &amp; b"/>)",                                      // an escape
        R"(<node a="1"><n b = '2' c="3"/><!-- x --><n d="&lt;"/></node>)",  // one after values read
        "<node text=\"two\nlines\"/>",                                      // a line break in a value
        "<node text=\"tab\there\"/>",                                       // a tab in a value
        R"(<node><![CDATA[x]]></node>)",                                    // CDATA
        R"(<!DOCTYPE node><node/>)",                                        // a doctype
        R"(<node/><?pi x?>)",                                               // a processing instruction
        R"(<node/><node/>)",                                                // two roots
        R"(text<node/>)",                                                   // text before the root
        R"(<node><a></b></node>)",                                          // a wrong end tag
        R"(<node><a>)",                                                     // unclosed
        R"(<node a="1"b="2"/>)",                                            // attributes not apart
        R"(<node a=1/>)",                                                   // no quotes
        R"(<node a="1/>)",                                                  // an open value
        R"(<node a="<"/>)",                                                 // a '<' in a value
        std::string("<node a=\"x\0y\"/>", 15),                              // a zero byte
        "\xEF\xBB\xBF<node/>",                                              // a byte order mark
        R"(<node><!-- open </node>)",                                       // an open comment
        "",                                                                 // nothing
        "   ",
    };
    for (const std::string& text : texts) {
        std::string scanned = text;
        CompiledTree tree;
        EXPECT_FALSE(tree.scan(scanned)) << text;
        EXPECT_EQ(scanned, text) << "the text is given back as it was";
    }
}

// The sample pack: nearly every description is read without a document, each as parsed.
TEST(DescriptionScanner, TheSamplePackCompilesAsParsed) {
    std::size_t files = 0, scanned = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DECKGUARD_RESOURCES_DIR)) {
        if (entry.path().extension() != ".xml") continue;
        std::string text = readFile(entry.path());
        std::string copy = text;
        CompiledTree tree;
        ++files;
        if (!tree.scan(copy)) continue;
        ++scanned;
        EXPECT_EQ(dumpTree(tree), parsedDump(text)) << entry.path();
        expectSourcesResolve(tree.root());
    }
    ASSERT_GT(files, 50u);
    EXPECT_GT(scanned * 10, files * 8) << scanned << " of " << files << " scanned";
}
