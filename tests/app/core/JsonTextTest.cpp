/*
 * Covers reading JSON text into a rapidjson document and writing it back without blanks. Both
 * directions are all or nothing: failed parsing leaves a null document, and a value that cannot be
 * written gives empty text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/core/json_text.h"

TEST(JsonText, ReadsWholeDocumentsAndWritesThemCompactly) {
    rapidjson::Document document;
    ASSERT_TRUE(
        parseJson(R"( { "pos" : "12.50x-3.00", "units": [1, 2.5, true, null], "name": "a\"b" } )", document));
    EXPECT_EQ(jsonToStr(document), R"({"pos":"12.50x-3.00","units":[1,2.5,true,null],"name":"a\"b"})");
    // The document still holds the earlier object; a new parse replaces it, and a bare number is a
    // valid root.
    ASSERT_TRUE(parseJson("42", document));
    EXPECT_EQ(document.GetInt(), 42);
}

TEST(JsonText, RejectsBrokenTextTrailingBytesAndDeepNesting) {
    const std::string deep(100000, '[');
    // Exactly kMaxJsonDepth nested arrays must pass, and one more level must fail.
    const std::string limit = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    const std::string beyond = "[" + limit + "]";
    struct Case {
        std::string text;
        bool valid;
    };
    // The explicit length 3 keeps the zero byte in the text, so it counts as trailing data rather
    // than as the end.
    const Case cases[] = {
        {"", false},   {"{", false},    {"{} {}", false}, {"{}x", false}, {std::string("{}\0", 3), false},
        {deep, false}, {beyond, false}, {limit, true},    {"[]", true},
    };
    for (const Case& c : cases) {
        rapidjson::Document document;
        // A new document is already null, so it is made an object first; otherwise the IsNull
        // check would prove nothing.
        document.SetObject();
        EXPECT_EQ(parseJson(c.text, document), c.valid) << c.text.substr(0, 20);
        if (!c.valid) {
            EXPECT_TRUE(document.IsNull());
        }
    }
}

TEST(JsonText, ValuesJsonCannotHoldWriteNothingRatherThanAPartialText) {
    rapidjson::Document document;
    document.SetArray();
    document.PushBack(1, document.GetAllocator());
    // The 1 before it is valid, so a writer that kept its partial output would return a broken
    // array here.
    document.PushBack(std::nan(""), document.GetAllocator());
    EXPECT_EQ(jsonToStr(document), "");
}
