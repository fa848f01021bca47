/*
 * Checks that property list XML turns into the right tree of PlistValue nodes, and that brace
 * texts such as "{1,2}" turn into points, sizes and rects. Most tests parse a string in memory and
 * walk the result by key or index. Damaged input is expected to give a smaller tree or a None
 * value, which the tests then inspect like any other. The last test goes through the disk and the
 * shared FileUtils, so it has to put that object's settings back.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/resources/FileUtils.h"
#include "engine/resources/PropertyList.h"
#include "support/TempDir.h"

using engine::PlistValue;
using engine::PropertyList;
using Type = PlistValue::Type;
using namespace std::string_literals;

namespace {

// The body is inserted as it stands, so callers write entities such as &amp; themselves. A body
// that starts with a line break puts whitespace between the plist tag and its root value, which
// the parser has to skip.
std::string plist(std::string_view body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">)" +
           std::string(body) + "</plist>";
}

TEST(PropertyList, ReadsEveryValueTypeAndItsText) {
    // Whitespace is significant in strings but not around numbers or data: the blank string must
    // stay one space, while " -42 " and " AAEC " lose their padding.
    PlistValue root = PropertyList::parse(plist(R"(<dict>
        <key>str</key><string>Fish &amp; chips &lt;3</string>
        <key>cdata</key><string>a<![CDATA[<b>]]>c</string>
        <key>blank</key><string> </string>
        <key>empty</key><string/>
        <key>int</key><integer> -42 </integer>
        <key>plus</key><integer>+7</integer>
        <key>big</key><integer>9223372036854775807</integer>
        <key>half</key><real>0.5</real>
        <key>whole</key><real>3.0</real>
        <key>huge</key><real>1e30</real>
        <key>third</key><real>0.1</real>
        <key>yes</key><true/>
        <key>no</key><false/>
        <key>when</key><date>2024-01-02T03:04:05Z</date>
        <key>blob</key><data> AAEC </data>
    </dict>)"));
    ASSERT_EQ(root.type(), Type::Dict);
    struct Case {
        const char* key;
        Type type;
        const char* text;
    };
    // The expected texts are the formatted values, not the source spelling: +7 becomes 7, 3.0
    // becomes 3 and 1e30 becomes 1e+30. The "big" row is 2^63 - 1, the largest signed 64-bit
    // integer, so reading integers by way of a double would lose its last digits.
    const Case cases[] = {
        {"str", Type::String, "Fish & chips <3"},
        {"cdata", Type::String, "a<b>c"},
        {"blank", Type::String, " "},
        {"empty", Type::String, ""},
        {"int", Type::Integer, "-42"},
        {"plus", Type::Integer, "7"},
        {"big", Type::Integer, "9223372036854775807"},
        {"half", Type::Real, "0.5"},
        {"whole", Type::Real, "3"},
        {"huge", Type::Real, "1e+30"},
        {"third", Type::Real, "0.1"},
        {"yes", Type::Boolean, "true"},
        {"no", Type::Boolean, "false"},
        {"when", Type::Date, "2024-01-02T03:04:05Z"},
        {"blob", Type::Data, "AAEC"},
    };
    // Ties the table to the XML: a key added above without a row here, or a value the parser
    // drops, fails at this line.
    EXPECT_EQ(root.size(), std::size(cases));
    for (const Case& c : cases) {
        const PlistValue* value = root.find(c.key);
        ASSERT_NE(value, nullptr) << c.key;
        EXPECT_EQ(value->type(), c.type) << c.key;
        EXPECT_EQ(value->toText(), c.text) << c.key;
    }
    EXPECT_EQ(root["int"].asInteger(), -42);
    EXPECT_DOUBLE_EQ(root["half"].asReal(), 0.5);
    EXPECT_TRUE(root["yes"].asBoolean());
}

// The argument of a typed read is the fallback, returned when the stored value has no sensible
// conversion. Numbers and booleans convert between each other, strings do not, even when they hold
// digits.
TEST(PropertyList, TypedReadsConvertNumbersOrFallBack) {
    // Conversion cuts towards zero; rounding down would give -3.
    EXPECT_EQ(PlistValue::real(-2.9).asInteger(), -2);
    // The range has to be checked before the cast, since casting a double that does not fit an
    // integer type is undefined behaviour in C++.
    EXPECT_EQ(PlistValue::real(1e300).asInteger(5), 5) << "out of range";
    EXPECT_EQ(PlistValue::boolean(true).asInteger(), 1);
    EXPECT_DOUBLE_EQ(PlistValue::integer(3).asReal(), 3.0);
    EXPECT_TRUE(PlistValue::integer(2).asBoolean());
    EXPECT_EQ(PlistValue::string("12").asInteger(9), 9) << "strings are not numbers";
    EXPECT_TRUE(PlistValue::string("x").asBoolean(true));
    // text() gives the contents of strings only, whereas toText() also formats numbers. A reader
    // that accepts both kinds needs toText().
    EXPECT_EQ(PlistValue::integer(1).text(), "");
    EXPECT_TRUE(PlistValue::string("x").items().empty());
    EXPECT_EQ(PlistValue::string("x").find("x"), nullptr);
    // A failed lookup with [] gives a None value where find() gives a null pointer, so lookups can
    // be chained without a check at each step.
    EXPECT_TRUE(PlistValue::array({PlistValue::integer(1)})["x"].isNone());
    EXPECT_EQ(PlistValue::array({PlistValue::integer(1)}).toText(), "");
}

TEST(PropertyList, ReadsAnAtlasDescription) {
    PlistValue root = PropertyList::parse(plist(R"(
<dict>
    <key>frames</key>
    <dict>
        <key>cards/tower_1.png</key>
        <dict>
            <key>frame</key><string>{{2,4},{64,32}}</string>
            <key>offset</key><string>{-1.5,0}</string>
            <key>rotated</key><true/>
            <key>sourceSize</key><string>{66,34}</string>
        </dict>
        <key>back.png</key>
        <dict>
            <key>frame</key><string>{{0, 0}, {8, 8}}</string>
            <key>rotated</key><false/>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>textureFileName</key><string>cards.png</string>
        <key>sizes</key><array><integer>1</integer><array><string>n</string></array><dict/></array>
    </dict>
</dict>)"));
    const PlistValue& frames = root["frames"];
    ASSERT_TRUE(frames.isDict());
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames.entries()[0].key, "back.png") << "entries are sorted by key";

    const PlistValue& tower = frames["cards/tower_1.png"];
    // The parse functions return optionals. An empty optional never equals a plain Rect, so a
    // failed parse fails this check as well.
    EXPECT_EQ(PropertyList::parseRect(tower["frame"].text()), engine::Rect(2, 4, 64, 32));
    EXPECT_EQ(PropertyList::parsePoint(tower["offset"].text()), engine::Vec2(-1.5f, 0));
    EXPECT_EQ(PropertyList::parseSize(tower["sourceSize"].text()), engine::Size(66, 34));
    EXPECT_TRUE(tower["rotated"].asBoolean());
    EXPECT_EQ(PropertyList::parseRect(frames["back.png"]["frame"].text()), engine::Rect(0, 0, 8, 8));
    EXPECT_TRUE(frames["back.png"]["offset"].isNone());

    EXPECT_EQ(root["metadata"]["textureFileName"].text(), "cards.png");
    const PlistValue& sizes = root["metadata"]["sizes"];
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes.items()[1].items()[0].text(), "n");
    EXPECT_TRUE(sizes.items()[2].isDict());
}

// The key b appears with 1, 3 and 5, and the last one replaces both its value and its type, from
// string to integer. Other keys sit between the repeats, so comparing neighbours in document order
// would not find them.
TEST(PropertyList, LaterOfTwoEqualKeysWins) {
    PlistValue root =
        PropertyList::parse(plist("<dict><key>b</key><string>1</string><key>a</key><string>2</string>"
                                  "<key>b</key><string>3</string><key>c</key><string>4</string><key>b</"
                                  "key><integer>5</integer></dict>"));
    ASSERT_EQ(root.size(), 3u);
    EXPECT_EQ(root["a"].toText(), "2");
    EXPECT_EQ(root["b"].toText(), "5");
    EXPECT_EQ(root["c"].toText(), "4");
    EXPECT_TRUE(root["d"].isNone());
    EXPECT_EQ(root.find("d"), nullptr);
}

TEST(PropertyList, BrokenInputGivesWhatCouldBeRead) {
    struct Case {
        const char* name;
        std::string xml;
        Type root;
        std::vector<std::string> keys;  // of the root dictionary, sorted
    };
    // A pair survives only if its key and a readable value were both met. "cut short" loses b
    // because its value tag never completes, while "unclosed value" keeps b because the string had
    // already begun. In "key without value" the key a is dropped when b follows it, and b still
    // gets its own value. The s suffix on the NUL row keeps the bytes after the NUL; a plain
    // literal would end there before the parser saw them.
    const Case cases[] = {
        {"empty", "", Type::None, {}},
        {"not xml", "hello there", Type::None, {}},
        {"empty plist", "<plist/>", Type::None, {}},
        {"whitespace plist", "<plist> \n </plist>", Type::None, {}},
        {"no wrapper", "<dict><key>a</key><true/></dict>", Type::Dict, {"a"}},
        {"cut short", "<plist><dict><key>a</key><string>x</string><key>b</key><stri", Type::Dict, {"a"}},
        {"unclosed value",
         "<plist><dict><key>a</key><string>x</string><key>b</key><string>y",
         Type::Dict,
         {"a", "b"}},
        {"key without value", "<dict><key>a</key><key>b</key><false/><key>c</key></dict>", Type::Dict, {"b"}},
        {"value without key", "<dict><string>x</string><key>a</key><true/></dict>", Type::Dict, {"a"}},
        {"bad numbers",
         "<dict><key>a</key><integer>12x</integer><key>b</key><integer>99999999999999999999</integer>"
         "<key>c</key><real>1.5.2</real><key>d</key><integer></integer><key>e</key><real>2e999</real>"
         "<key>f</key><integer>++1</integer><key>g</key><integer>0x10</integer><key>ok</key><integer>1</"
         "integer></dict>",
         Type::Dict,
         {"ok"}},
        {"unknown element", "<dict><key>a</key><widget/><key>b</key><true/></dict>", Type::Dict, {"b"}},
        {"text between", "<dict>junk<key>a</key>more<true/></dict>", Type::Dict, {"a"}},
        {"comment and pi", "<dict><!-- c --><key>a</key><?pi x?><true/></dict>", Type::Dict, {"a"}},
        {"unknown root", "<plist><thing/></plist>", Type::None, {}},
        {"two roots", "<plist><dict><key>a</key><true/></dict><array/></plist>", Type::Dict, {"a"}},
        {"nul byte ends the text",
         "<dict><key>a</key><true/><key>b\0</key><true/></dict>"s,
         Type::Dict,
         {"a"}},
    };
    for (const Case& c : cases) {
        PlistValue root = PropertyList::parse(c.xml, c.name);
        EXPECT_EQ(root.type(), c.root) << c.name;
        std::vector<std::string> keys;
        // A root that is not a dictionary has no entries, so the None rows run through the same
        // loop and compare against an empty list.
        for (const auto& entry : root.entries()) keys.push_back(entry.key);
        EXPECT_EQ(keys, c.keys) << c.name;
    }
}

TEST(PropertyList, DeepNestingIsCutOff) {
    std::string xml;
    // The arrays are never closed, so this also relies on unclosed elements being kept.
    for (int i = 0; i < 100000; ++i) xml += "<array>";
    PlistValue root = PropertyList::parse(xml);
    int depth = 0;
    // Follows the first child down and counts arrays that have one; the innermost, empty array is
    // not counted. The bounds below are wide, so a limit can change without touching this test as
    // long as the count stays between 11 and 999.
    for (const PlistValue* v = &root; v->isArray() && v->size() > 0; v = &v->items()[0]) ++depth;
    EXPECT_GT(depth, 10);
    EXPECT_LT(depth, 1000);
}

TEST(PropertyList, ParsesBraceTextsStrictly) {
    using engine::Rect;
    using engine::Size;
    using engine::Vec2;
    EXPECT_EQ(PropertyList::parsePoint("{1,2}"), Vec2(1, 2));
    // Spaces are accepted around braces and numbers, and exponents are read: 2e1 is 20.
    EXPECT_EQ(PropertyList::parsePoint(" { -1.25 , 2e1 } "), Vec2(-1.25f, 20));
    EXPECT_EQ(PropertyList::parseSize("{0,7.5}"), Size(0, 7.5f));
    EXPECT_EQ(PropertyList::parseRect("{{1,2},{3,4}}"), Rect(1, 2, 3, 4));
    EXPECT_EQ(PropertyList::parseRect("{ {-1, 2}, {3, 4} }"), Rect(-1, 2, 3, 4));

    // Each text breaks the syntax or the number range. nan and inf are refused although common
    // number parsers take them, 1e99 does not fit a float, and a leading plus is refused here
    // although an integer element accepts +7.
    const char* badPoints[] = {"",         "{}",     "{1}",     "{1,2",    "1,2}",    "{1,2,3}",
                               "{1;2}",    "{a,2}",  "{1,2}x",  "{1, 2}}", "{nan,1}", "{inf,1}",
                               "{1e99,1}", "{1,,2}", "{ 1 2 }", "{+1,2}"};
    for (const char* text : badPoints) EXPECT_EQ(PropertyList::parsePoint(text), std::nullopt) << text;
    // Negative numbers are fine in a point or a rect's origin but not in a size, which is also why
    // "{{1,2},{-3,4}}" is refused below.
    EXPECT_EQ(PropertyList::parseSize("{-1,2}"), std::nullopt);
    const char* badRects[] = {"{1,2,3,4}", "{{1,2},{3,4}",        "{{1,2}{3,4}}", "{{1,2},{-3,4}}",
                              "{{1,2}}",   "{{1,2},{3,4},{5,6}}", "{1,2}"};
    for (const char* text : badRects) EXPECT_EQ(PropertyList::parseRect(text), std::nullopt) << text;
}

TEST(PropertyList, LoadsThroughFileLookup) {
    testing_support::TempDir tmp;
    tmp.write("en/strings.plist", plist("<dict><key>hello</key><string>Hello</string></dict>"));
    auto& files = engine::FileUtils::shared();
    // Both settings are copied before they are changed, because FileUtils is one shared object and
    // later tests in the process would otherwise look for files in a deleted directory.
    std::string root = files.resourceRoot();
    auto paths = files.searchPaths();
    files.setResourceRoot(tmp.path());
    files.setSearchPaths({"en", ""});

    // The file exists only under en/, so the bare name is found only by way of the search paths.
    EXPECT_EQ(PropertyList::load("strings.plist")["hello"].text(), "Hello");
    EXPECT_EQ(PropertyList::load(tmp / "en/strings.plist")["hello"].text(), "Hello");
    EXPECT_TRUE(PropertyList::load("missing.plist").isNone());

    // The checks above are EXPECT, which lets the test run on to this restore after a failure. An
    // ASSERT would return early and leave the shared settings changed.
    files.setResourceRoot(root);
    files.setSearchPaths(paths);
}

}  // namespace
