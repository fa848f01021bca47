/*
 * Covers the "key:value,key" text form of parameters and the "##name##" macros expanded within it.
 * The two are tied together: parsing or setting a new value expands macros, while replacing a
 * value stores it as given. Macro expansion is compared with a simple reference version on random
 * texts, and cyclic macros are checked to end.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/core/Macros.h"
#include "app/core/ParamCollection.h"

namespace {

class ParamCollectionTest : public testing::Test {
protected:
    // The macro table is shared by the whole process, so names set in one test would otherwise
    // expand in the next.
    void TearDown() override { Macros::clear(); }
};

}  // namespace

TEST_F(ParamCollectionTest, TextFormRoundTripsValuesKeysWithoutValuesAndCommas) {
    // Byte 1 stands for a comma inside a value, because a plain comma would start the next entry.
    // A key without a value keeps its form without a colon.
    const std::string text = "a:1,b,c:x\x01y";
    ParamCollection params(text);
    EXPECT_EQ(params.size(), 3u);
    EXPECT_EQ(params.get("a"), "1");
    EXPECT_TRUE(params.isExist("b"));
    EXPECT_EQ(params.get("b", "default"), "");
    EXPECT_EQ(params.get("c"), "x,y");
    EXPECT_EQ(params.string(), text);
    EXPECT_EQ(ParamCollection(params.string()), params);
}

// Just the first colon splits, so "k:v:w" has the value "v:w". A repeated key keeps its last
// value. Keys sort by byte, which puts "B" before "a".
TEST_F(ParamCollectionTest, ParsesByTheFirstColonSkipsEmptyKeysAndWritesInKeyOrder) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"", ""},           {",", ""},          {"z:1,a:2", "a:2,z:1"}, {"k:v:w", "k:v:w"},
        {":orphan,k", "k"}, {"k:1,k:2", "k:2"}, {"a,,b,", "a,b"},       {"B:1,a:1", "B:1,a:1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParamCollection(c.text).string(), c.written) << '"' << c.text << '"';
}

// Whether the key already exists decides the treatment: the first set stores "10", the second
// stores the reference unexpanded. With replace false an existing value stays untouched.
TEST_F(ParamCollectionTest, SetExpandsNewValuesKeepsReplacedValuesVerbatimAndHonoursReplace) {
    Macros::set("speed", "10");
    ParamCollection params;
    params.set("a", "##speed##");
    EXPECT_EQ(params.get("a"), "10");
    params.set("a", "##speed##", true);
    EXPECT_EQ(params.get("a"), "##speed##");
    params.set("a", "other", false);
    EXPECT_EQ(params.get("a"), "##speed##");
    params.erase("a");
    EXPECT_FALSE(params.isExist("a"));
    EXPECT_EQ(params.get("a", "fallback"), "fallback");
}

TEST_F(ParamCollectionTest, ParseExpandsMacrosInValues) {
    Macros::set("hp_base", "250");
    ParamCollection params("hp:##hp_base##,name:##unset##");
    EXPECT_EQ(params.get("hp"), "250");
    EXPECT_EQ(params.get("name"), "unset");
}

TEST_F(ParamCollectionTest, MacrosExpandRecursivelyAndUnknownNamesReadBare) {
    Macros::set("sound_dir", "audio/sound/");
    Macros::set("click", "##sound_dir##click.mp3");
    EXPECT_EQ(Macros::parse("##sound_dir##click.mp3"), "audio/sound/click.mp3");
    EXPECT_EQ(Macros::parse("play ##click## now"), "play audio/sound/click.mp3 now");
    EXPECT_EQ(Macros::parse("##foo##"), "foo");
    EXPECT_EQ(Macros::parse("no macros"), "no macros");
    EXPECT_EQ(Macros::parse("half ##open"), "half ##open");
    // Four marks are a reference with an empty name, and an unknown name reads as itself, here as
    // nothing.
    EXPECT_EQ(Macros::parse("####"), "");
}

// The expansion as written: replace the first reference and start again from the beginning.
// The table below has no cycles, so this plain form always ends.
std::string expandLiterally(const std::map<std::string, std::string>& table, std::string text) {
    for (;;) {
        std::size_t open = text.find("##");
        if (open == std::string::npos) return text;
        std::size_t close = text.find("##", open + 2);
        if (close == std::string::npos) return text;
        std::string name = text.substr(open + 2, close - open - 2);
        auto found = table.find(name);
        std::string value = found == table.end() ? name : expandLiterally(table, found->second);
        // The next search begins at the start again, so a value can complete a new reference: in
        // "##ab###a##" the name ab gives "#", the text becomes "##a##", and that becomes "1".
        text.replace(open, close + 2 - open, value);
    }
}

TEST_F(ParamCollectionTest, ExpansionMatchesReplacingAndRestartingOnRandomTexts) {
    // Values that are empty or hold '#' can join what surrounds them into new references.
    const std::map<std::string, std::string> table = {
        {"a", "1"}, {"b", ""}, {"ab", "#"}, {"x", "a#"}, {"y", "##a##"}, {"z", "#b"},
    };
    for (const auto& [name, value] : table) Macros::set(name, value);
    srand48(5);
    // Three of the eight characters are '#', so that pairs, and thus references, turn up often in
    // texts of 0 to 13 characters.
    const char alphabet[] = {'#', '#', '#', 'a', 'b', 'x', 'y', 'z'};
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (long n = lrand48() % 14; n > 0; --n) text += alphabet[lrand48() % 8];
        ASSERT_EQ(Macros::parse(text), expandLiterally(table, text)) << '"' << text << '"';
    }
}

TEST_F(ParamCollectionTest, SelfReferringMacrosEndInBoundedTime) {
    // The table keeps replaced values verbatim, so a macro can be made to name itself.
    Macros::set("a", "");
    Macros::set("a", "##a##");
    EXPECT_EQ(Macros::parse("x##a##y"), "xay");

    Macros::set("b", "");
    Macros::set("c", "");
    Macros::set("b", "##c##");
    Macros::set("c", "##b##");
    // b leads to c and back to b; the name met again while it is being expanded reads bare.
    EXPECT_EQ(Macros::parse("##b##"), "b");

    // Each level doubles the text; the lookup budget keeps the result bounded.
    for (int i = 0; i < 40; ++i) Macros::set("m" + std::to_string(i), "");
    // Each of m0 to m38 names the next macro twice, so full expansion would hold 2^39 copies of
    // "leaf".
    for (int i = 0; i < 39; ++i) {
        std::string next = "##m" + std::to_string(i + 1) + "##";
        Macros::set("m" + std::to_string(i), next + next);
    }
    Macros::set("m39", "leaf");
    std::string expanded = Macros::parse("##m0##");
    EXPECT_LT(expanded.size(), 1u << 20);
    EXPECT_EQ(expanded.find("##"), std::string::npos);
}

TEST_F(ParamCollectionTest, TemporalMacrosLastForTheirScope) {
    {
        Macros::Temporal scope({{"card_type", "tower"}, {"card_level", "3"}});
        EXPECT_EQ(Macros::parse("##card_type##_##card_level##"), "tower_3");
        EXPECT_EQ(Macros::lookup("card_type"), "tower");
        // The view points into the table's own storage, so it must not be kept once the entry
        // changes or the scope ends.
        EXPECT_EQ(Macros::lookup("card_type").data(), Macros::table().find("card_type")->data()) << "no copy";
    }
    // When the scope ends the names are gone from the table, not just emptied; get and lookup then
    // both read as empty.
    EXPECT_FALSE(Macros::table().isExist("card_type"));
    EXPECT_EQ(Macros::get("card_level"), "");
    EXPECT_TRUE(Macros::lookup("card_level").empty());
}
