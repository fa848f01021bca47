/*
 * Runs the same texts through the vector and list forms of split, then checks that pieces are
 * appended to existing content and that a set keeps distinct ones.
 */
#include <gtest/gtest.h>

#include "app/core/split.h"

TEST(Split, CutsAtEachSeparatorWithoutAnEmptyLastPiece) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // Each separator ends a piece, and text after the last one counts only if it is not empty: "/"
    // gives one empty piece, "a/b/" gives two pieces.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"/a", {"", "a"}},
        {"a//b", {"a", "", "b"}},
        {"a/b/", {"a", "b"}},
        {"/", {""}},
        {"//", {"", ""}},
        {"ab/cd/ef", {"ab", "cd", "ef"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> vector;
        split(vector, c.text, '/');
        EXPECT_EQ(vector, c.pieces) << '"' << c.text << '"';
        std::list<std::string> list;
        split(list, c.text, '/');
        EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), c.pieces) << '"' << c.text << '"';
    }
}

TEST(Split, AppendsToWhatIsThereAndTheSetFormSortsAndDropsRepeats) {
    std::vector<std::string> vector{"x"};
    split(vector, "a,b", ',');
    EXPECT_EQ(vector, (std::vector<std::string>{"x", "a", "b"}));

    std::set<std::string> set;
    split(set, "c,a,c,,b", ',');
    EXPECT_EQ(set, (std::set<std::string>{"", "a", "b", "c"}));
}
