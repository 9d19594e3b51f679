#include "core/json/JsonReader.h"

#include "core/json/JsonNodeData.h"
#include "support/AllocationWatch.h"
#include "support/JsonTestDump.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

using namespace std::string_literals;

namespace {

std::string dumpOf(const std::string& text) { return dumpJson(parseJson(text)); }

struct TextCase
{
    std::string input;
    std::string expected;
};

} // namespace

TEST(JsonClean, KeepsStringsDropsWhitespaceAndMarksComments)
{
    const TextCase cases[] = {
        {" { \"a\" : 1 }\n", "{\"a\":1}"},
        {"[\"a b\t\n\"]", "[\"a b\t\n\"]"},
        {"[\"x\\\"y\"]", "[\"x\\\x01y\"]"},
        {"[\"x\\\\\"]", "[\"x\\\\\"]"},
        {"# note\n[1]", "# note#[1]"},
        {"// note\r\n[1]", "# note\r#[1]"},
        {"/* a\nb */[1]", "# a\nb #[1]"},
        {"/*/ x */1", "#/ x #1"},
        {"[1]#x", "[1]#x#"}, // one byte longer than the input
        {"[1]/x", "[1]"},
        {"[1]/", "[1]"},
        {"[1]\f[2]", "[1]"},
        {"\xEF\xBB\xBF[1]", ""},
        {"[1,\x80]", "[1,"},
        {"[1\x7F]", "[1"},
        {"[1\0]"s, "[1"},
        {"[\"\xC3\xA9\x0C\x01\"]", "[\"\xC3\xA9\x0C\x01\"]"},
        {"[\"abc", "[\"abc"},
        {"[/* open", "[# open#"},
        {"[\"a\\", "[\"a\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanJsonText(c.input), c.expected) << c.input;
}

TEST(JsonClean, LongStringsKeepEveryByteWhereverTheEscapesFall)
{
    for (std::size_t at = 0; at < 20; ++at) {
        const std::string before(at, 'a');
        const std::string after(13, 'b');
        EXPECT_EQ(cleanJsonText("[\"" + before + "\\\"" + after + "\"]"), "[\"" + before + "\\\x01" + after + "\"]");
        EXPECT_EQ(cleanJsonText("[\"" + before + "\\\\\", 1]"), "[\"" + before + "\\\\\",1]");
        EXPECT_EQ(cleanJsonText("[\"" + before + "\" ,\"" + after + "\"]"), "[\"" + before + "\",\"" + after + "\"]");
        EXPECT_EQ(cleanJsonText("[\"" + before + after), "[\"" + before + after); // never closed
    }
}

// Long texts are cleaned 64 bytes at a time where they can be; the result must be the byte-by-byte
// pass's, with the same index, wherever strings, escapes, comments and stopping bytes fall.
TEST(JsonClean, WholeBlocksCleanAsTheByteByBytePass)
{
    const std::string common[] = {" ", "\n    ", "\t", "\r\n", ",", ":", "[", "]", "{", "}", "\"", "\\", "\\\"", "\\\\",
        "a", "12", "true", "\"key\"", "\"spaces, marks: [] {} and \\\" inside\"", std::string(70, ' '),
        std::string(40, 'x'), "\"" + std::string(90, 'y') + "\"", "\\\\\\\"", "\"\\\\\\\\\""};
    const std::string rare[] = {"#c\n", "/*c\"*/", "//c,\n", "/", "\x01", "\xC3\xA9", "\x7F", "\f", "/* [ */"};
    std::mt19937 random(7);
    LogCapture quiet;
    for (int n = 0; n < 3000; ++n) {
        std::string text = "[";
        const std::size_t length = 80 + random() % 500;
        while (text.size() < length)
            text += random() % 100 < 2 ? rare[random() % std::size(rare)] : common[random() % std::size(common)];
        text += "]";
        JsonNode indexed;
        try {
            indexed = parseJson(text);
        } catch (const std::invalid_argument&) {
            EXPECT_THROW(parseJson(text, JsonSplit::Scanning), std::invalid_argument) << text;
            continue;
        }
        ASSERT_EQ(indexed.data().valueText(), cleanJsonText(text)) << text;
        ASSERT_EQ(dumpJson(indexed), dumpJson(parseJson(text, JsonSplit::Scanning))) << text;
    }
}

TEST(JsonClean, WarnsWhereReadingStops)
{
    LogCapture log;
    EXPECT_EQ(cleanJsonText("[1]\f"), "[1]");
    EXPECT_TRUE(log.contains("byte 3 (0x0C)")) << log.joined();
}

TEST(JsonClean, StripDropsCommentsAndMarksQuotesOnRequest)
{
    EXPECT_EQ(stripJsonText("[1, // c\n 2 /* d */]", true), "[1,2]");
    EXPECT_EQ(stripJsonText("[\"a\\\"b\"]", false), "[\"a\\\"b\"]");
    EXPECT_EQ(stripJsonText("[\"a\\\"b\"]", true),
        "[\"a\\\x01"
        "b\"]");
}

TEST(JsonSeparator, SkipsStringsAndBracketsOfItsOwnKind)
{
    struct Case
    {
        std::string text;
        std::size_t start;
        char separator;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {"a,b", 0, ',', 1}, {"\"a,b\",c", 0, ',', 5}, {"[1,2],3", 0, ',', 5}, {"[\"]\",1],2", 0, ',', 7},
        {"{\"a\":1},2", 0, ':', std::nullopt},
        {"[1,{2]},3", 0, ',', std::nullopt}, // a '[' skip ignores braces, then '}' ends the search
        {"1]", 0, ',', std::nullopt}, {"\"abc", 0, ',', std::nullopt}, {"[1,2", 0, ',', std::nullopt},
        {"a:b,c", 2, ':', std::nullopt}, {"a:b,c", 0, ',', 3},
        {"#,#", 0, ',', 1}, // comment stretches are not recognised
    };
    for (const auto& c : cases)
        EXPECT_EQ(findJsonSeparator(c.text, c.start, c.separator), c.expected) << c.text;
}

TEST(JsonNumberText, AcceptsThePermittedForms)
{
    for (const char* text : {"0", "-0", "-00", "-012", "-0.5", "-0e5", "+1", ".5", ".", "0.", "0.5", "0.5e3", "0.e5",
             "017", "0170", "0e5", "0e+", "0E-2", "0x", "0x1F", "0xabc", "1.", "1e5", "1E+5", "123.456e-7", "-1e5"})
        EXPECT_TRUE(isJsonNumber(text)) << text;
    for (const char* text : {"", "-.5", "+.5", "-", "+", "-e5", "-0x1", "0e", "018", "00", "09", "0X1", "0x1G", "1e",
             "1e+", "1.2.3", "1e5.0", "0..", "0e5e1", "0e5.1", "abc", "1x", "--1", "1 "})
        EXPECT_FALSE(isJsonNumber(text)) << text;
}

TEST(JsonNumberText, ReadsTheLongestDecimalPrefix)
{
    const std::pair<const char*, double> cases[] = {
        {"1.50", 1.5},
        {"017", 17},
        {"0x1F", 0},
        {"+1", 1},
        {"-2.5e2", -250},
        {"1e", 1},
        {"1e+", 1},
        {".5", 0.5},
        {".", 0},
        {"", 0},
        {"12abc", 12},
        {"abc", 0},
        {"5.", 5},
        {"1e-400", 0},
        {"-0", 0},
        {"-", 0},
        {"999999999999999", 999999999999999.0},
        {"12345678901234567890", 12345678901234567890.0},
        {"-42,", -42},
        {"7e1", 70},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(readJsonDecimal(text), value) << text;
    EXPECT_EQ(readJsonDecimal("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(readJsonDecimal("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::signbit(readJsonDecimal("-0")));
}

// The shortcut for plain whole numbers gives what the general check and reading give, and leaves
// every other form to them.
TEST(JsonNumberText, WholeNumbersReadInOnePassAsTheGeneralPathReadsThem)
{
    for (const char* text : {"0", "-0", "7", "-7", "10", "123456789012345", "-123456789012345"}) {
        double value = 1;
        ASSERT_TRUE(readJsonWholeNumber(text, value)) << text;
        EXPECT_TRUE(isJsonNumber(text)) << text;
        EXPECT_EQ(value, readJsonDecimal(text)) << text;
        EXPECT_EQ(std::signbit(value), std::signbit(readJsonDecimal(text))) << text;
    }
    for (const char* text :
        {"", "-", "+1", "00", "-00", "017", "0x1F", "1.5", "1e5", "1234567890123456", "12a", "1-", "--1", ".5", "1 "}) {
        double value = 1;
        EXPECT_FALSE(readJsonWholeNumber(text, value)) << text;
        EXPECT_EQ(value, 1) << text;
    }
    // Sixteen digits and more go the general way, which still reads them.
    EXPECT_EQ(dumpOf("[1234567890123456,-0,0,017]"), "[n:1234567890123456,n:-0,n:0,n:017]");
    EXPECT_TRUE(std::signbit(parseJson("[-0]")[0].asNumber()));
}

TEST(JsonUnescape, ReplacesEveryEscapeAndNeverReadsPastTheEnd)
{
    const TextCase cases[] = {
        {"\\u0041\\x42\\101z", "ABAz"},
        {"a\\x41", "aA"},
        {"\\u00e9", "\xE9"},
        {"\\u0141", "A"}, // the first two digits are passed over
        {"\\\x01", "\""},
        {"\\/\\\\\\b\\f\\n\\r\\t\\v", "/\\\b\f\n\r\t\v"},
        {"\\q", "q"},
        {"a\\", "a"},
        {"\\u004",
            "\0"
            "004"s},
        {"\\x4",
            "\0"
            "4"s},
        {"\\12",
            "\0"
            "2"s},
        {"\\u", "\0"s},
        {"\\x", "\0"s},
        {"\\7", "\0"s},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unescapeJsonString(c.input), c.expected) << c.input;
    // Non-digits in a numeric escape make some byte, and nothing worse.
    EXPECT_EQ(unescapeJsonString("\\xZZ\\9\\8Qz").substr(1), "98Qz");
    // The result is never longer than the text: it is written into room of the text's size.
    for (const auto& c : cases) {
        std::string room(c.input.size(), '?');
        room.resize(unescapeJsonStringInto(c.input, room.data()));
        EXPECT_EQ(room, c.expected) << c.input;
    }
}

// Escapes are found wherever they fall in the eight-byte steps of the search.
TEST(JsonUnescape, FindsABackslashAtEveryPosition)
{
    for (std::size_t length = 0; length < 20; ++length) {
        EXPECT_FALSE(hasJsonEscape(std::string(length, 'a'))) << length;
        for (std::size_t at = 0; at < length; ++at) {
            std::string text(length, 'a');
            text[at] = '\\';
            EXPECT_TRUE(hasJsonEscape(text)) << length << " " << at;
        }
    }
}

TEST(JsonParse, RefusesAnythingButOneArrayOrObject)
{
    for (const std::string& text : {""s, "   "s, "1"s, "\"a\""s, "\xEF\xBB\xBF{}"s, "{}//after"s, "[1]x"s, "{]"s, "["s,
             "// a # b\n{}"s, "/* 1 */ 2 []"s})
        try {
            parseJson(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "") << text;
        }
    EXPECT_EQ(dumpOf("// a\n/* b */ # c\n[1]"), "[n:1]");
    EXPECT_EQ(dumpOf("// a ##\n{}"), "{}"); // the inner '#' ends the first stretch, the next one starts there
}

TEST(JsonParse, TryParseWarnsAndKeepsTheOldRoot)
{
    LogCapture log;
    JsonNode root = parseJson("[7]");
    EXPECT_FALSE(tryParseJson("oops", "tiledefs/bad.json", root));
    EXPECT_TRUE(log.contains("tiledefs/bad.json: not a JSON array or object")) << log.joined();
    EXPECT_EQ(dumpJson(root), "[n:7]");
    EXPECT_TRUE(tryParseJson("{\"a\":true}", "ok.json", root));
    EXPECT_EQ(dumpJson(root), "{a=true}");
}

TEST(JsonParse, CleanEntryPointSkipsCleaning)
{
    EXPECT_EQ(dumpJson(parseCleanJson("[1,\"a b\"]")), "[n:1,\"a b\"]");
    EXPECT_EQ(dumpJson(parseCleanJson("[1, 2]")), "[n:1,null]"); // not cleaned: " 2" is no number
    EXPECT_THROW(parseCleanJson("#c#[1]"), std::invalid_argument);
    EXPECT_THROW(parseCleanJson("[1"), std::invalid_argument);
}

// The reader's leniency, case by case: what each text reads as.
TEST(JsonMembers, ReadAsThePartsOfTheTextSay)
{
    const TextCase cases[] = {
        {"{\"n\":5,\"a\":[1,2,3],\"o\":{\"f\":1.5,\"i\":-7}}", "{n=n:5,a=[n:1,n:2,n:3],o={f=n:1.5,i=n:-7}}"},
        {"// head\n{\"a\":1,\n// note\n\"b\":true}", "{a=n:1,b=true}"},
        {"{\"a\":1 // c\n}", "{a=null}"},
        {"{\"a\":/*c*/1}", "{a=null}"},
        {"[1,2,]", "[n:1,n:2,null'']"},
        {"[1,,2]", "[n:1,null'',n:2]"},
        {"{\"a\":1,}", "null"},
        {"{\"a\":}", "{a=null''}"},
        {"{\"a\"}", "null"},
        {"[\"a\":1]", "null"},
        {"[{\"a\":1}]", "[{a=n:1}]"},
        {"{\"a\":True,\"b\":FALSE,\"c\":nil,\"d\":true,\"e\":false,\"f\":null,\"g\":nulls}",
            "{a=null,b=null,c=null,d=true,e=false,f=null,g=null}"},
        {"[-.5,+.5,.5,1.]", "[null,null,n:.5,n:1.]"},
        {"[0x1F,017,08]", "[n:0x1F,n:017,null]"},
        {"[\"\\u0041\\x42\\101z\",\"a\\x41\",\"say \\\"hi\\\"\"]", "[\"ABAz\",\"aA\",\"say \"hi\"\"]"},
        {"[\"a\tb\nc\fd\xC3\xA9\"]", "[\"a\tb\nc\fd\xC3\xA9\"]"},
        {"{\"a,b\":\"c:d\",\"e\":\"[{\"}", "{a,b=\"c:d\",e=\"[{\"}"},
        {"{\"a\"/*x*/:1}", "{a\"#x=n:1}"}, // a comment before the colon joins the name
        {"{/*c*/\"a\":1}", "{a=n:1}"},
        {"[/*c*/ /*d*/1]", "[n:1]"},
        {"{a:1}", "{n:1}"},
        {"{:1}", "{n:1}"},
        {"{\"a\\tb\":1}", "{a\tb=n:1}"},
        {"[\"]", "[\"\"]"}, // a lone quote is an empty string
        {"[\"\\\"\"]", "[\"\"\"]"},
        {"[1 /* a, b */]", "[null,null]"}, // a comma in a comment splits there
        {"[1 // x:y\n]", "null"}, // a colon in a comment fails the array
        {"{/*k:*/\"a\":1}", "{null}"}, // and ends an object's name early
        {"[[1,2],[],{},[[]]]", "[[n:1,n:2],[],{},[[]]]"},
        {"[1]]", "[null]"},
        {"[[1]],2]", "[null]"},
        {"[1,[2,3:4]", "[n:1,null]"},
        {"{\"a\":1,2,\"b\":3}", "{a=n:1,,\"b=n:3}"},
        {"[/*\"*/[1,2]]", "[[n:1,n:2]]"}, // a quote in a passed-over comment
        {"[/*\"\"*/[1,2],/*\"*/{\"a\":[3]}]", "[[n:1,n:2],{a=[n:3]}]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dumpOf(c.input), c.expected) << c.input;
        EXPECT_EQ(dumpJson(parseJson(c.input, JsonSplit::Scanning)), c.expected) << c.input;
    }
}

// Values after comments holding quotes are read in place: the reader's memory stays in proportion
// to its input however such values nest or repeat (each used to copy the rest of its text).
TEST(JsonMembers, CommentsWithQuotesCostNoCopies)
{
    std::string payload = "[";
    for (int i = 0; i < 2000; ++i)
        payload += "12345678,";
    payload += "0]";
    std::string nested;
    for (int i = 0; i < 100; ++i)
        nested += "[/*\"*/";
    nested += payload + std::string(100, ']');
    std::string siblings = "[";
    for (int i = 0; i < 5000; ++i)
        siblings += "/*\"*/1,";
    siblings += "0]";

    for (const std::string* text : {&nested, &siblings}) {
        size_t peak = 0;
        {
            AllocationWatch watch;
            JsonNode root = parseJson(*text);
            root.preparse();
            peak = watch.peakBytes();
            EXPECT_EQ(dumpJson(root), dumpJson(parseJson(*text, JsonSplit::Scanning)));
        }
        if (AllocationWatch::available()) {
            EXPECT_LT(peak, 48 * text->size()) << "peak " << peak << " for " << text->size() << " bytes";
        }
    }
}

TEST(JsonMembers, NumbersKeepTheirTextAndReadTheirDecimalValue)
{
    const JsonNode root = parseJson("[-.5,.5,1.,0x1F,017,1.50,1e400]");
    EXPECT_EQ(root[2].asNumber(), 1);
    EXPECT_EQ(root[1].asNumber(), 0.5);
    EXPECT_EQ(root[3].asNumber(), 0);
    EXPECT_EQ(root[4].asNumber(), 17);
    EXPECT_EQ(root[4].asString(), "017");
    EXPECT_EQ(root[5].asString(), "1.50");
    EXPECT_TRUE(std::isinf(root[6].asNumber()));
    EXPECT_EQ(root[6].asInt(), 0);
}

TEST(JsonMembers, EachLevelIsCutOnlyWhenRead)
{
    JsonNode root = parseJson("{\"a\":{\"b\":[1,2]},\"c\":\"x\\ty\"}");
    EXPECT_FALSE(root.data().isFetched());
    EXPECT_EQ(root.data().valueText(), "{\"a\":{\"b\":[1,2]},\"c\":\"x\\ty\"}");
    ASSERT_EQ(root.size(), 2u);
    const JsonNode& a = root.at("a");
    EXPECT_FALSE(a.data().isFetched());
    EXPECT_EQ(a.data().type(), JsonObject);
    EXPECT_EQ(a.data().valueText(), "{\"b\":[1,2]}");
    const JsonNode& c = root.at("c");
    EXPECT_FALSE(c.data().isFetched());
    EXPECT_EQ(c.data().valueText(), "\"x\\ty\"");
    EXPECT_EQ(c.asString(), "x\ty");
    EXPECT_TRUE(c.data().isFetched());
    EXPECT_FALSE(a.data().isFetched());
    EXPECT_EQ(a.at("b").size(), 2u);
    EXPECT_TRUE(a.data().isFetched());
    EXPECT_EQ(a.data().valueText(), "");
}

// A value that is exactly one bracket pair is typed from the index; anything more or less around the
// pair is classified from its text, as before.
TEST(JsonMembers, ValuesThatAreOneBracketPairAreTypedUnread)
{
    const JsonNode object = parseJson("{\"a\":{}x,\"b\":[1],\"c\":x[],\"d\":[1]{},\"e\":{\"f\":[]}}");
    ASSERT_EQ(object.size(), 5u);
    const JsonType objectTypes[] = {JsonNull, JsonArray, JsonNull, JsonNull, JsonObject};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(object[i].data().type(), objectTypes[i]) << i;
    EXPECT_FALSE(object[1].data().isFetched());
    const JsonNode array = parseJson("[[1]x,{},x{},[[2]],/*c*/[3]]");
    ASSERT_EQ(array.size(), 5u);
    const JsonType arrayTypes[] = {JsonNull, JsonObject, JsonNull, JsonArray, JsonArray};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(array[i].data().type(), arrayTypes[i]) << i;
    EXPECT_EQ(dumpJson(array), "[null,{},null,[[n:2]],[n:3]]");
}

TEST(JsonMembers, ChildMadeFromTextsIsClassifiedAtOnce)
{
    JsonNode array(JsonArray);
    JsonNodeData& body = const_cast<JsonNodeData&>(array.data());
    addJsonChild(body, "#c#[1,2]", "", true);
    addJsonChild(body, "\"a\\nb\"", "", true);
    JsonNode object(JsonObject);
    addJsonChild(const_cast<JsonNodeData&>(object.data()), "7", "#x#\"k\\u0041", false);
    EXPECT_EQ(dumpJson(array), "[[n:1,n:2],\"a\nb\"]");
    EXPECT_EQ(dumpJson(object), "{kA=n:7}");
    const JsonNodeData made("name", "{\"x\":1}");
    EXPECT_EQ(made.type(), JsonObject);
    EXPECT_FALSE(made.isFetched());
    EXPECT_EQ(made.name(), "name");
}

// Nesting is bounded so that code walking a tree recursively has a bounded depth: the array at
// level kMaxJsonDepth reads as null, with one warning for the document.
TEST(JsonDepth, ValuesNestedTooDeepReadAsNull)
{
    LogCapture log;
    const int levels = kMaxJsonDepth + 40;
    const JsonNode root = parseJson(std::string(levels, '[') + std::string(levels, ']'));
    const JsonNode* node = &root;
    int arrays = 0;
    while (node->type() == JsonArray && node->size() == 1) {
        ++arrays;
        node = &node->at(0);
    }
    EXPECT_EQ(arrays, kMaxJsonDepth);
    EXPECT_EQ(node->type(), JsonNull);
    EXPECT_TRUE(log.contains("nested more than 256 levels")) << log.joined();
    JsonNode copy = root;
    copy.preparse();
    EXPECT_TRUE(copy == root.duplicate());
}

TEST(JsonDepth, VeryDeepTreesAreCopiedComparedAndFreedWithoutRecursion)
{
    JsonNode root(JsonArray);
    JsonNode* node = &root;
    for (int i = 0; i < 100000; ++i) { // far more frames than a recursive walk could take
        node->pushBack(JsonNode(JsonArray));
        node = &node->at(0);
    }
    node->pushBack(JsonNode("leaf", 1));
    JsonNode copy = root.duplicate();
    EXPECT_TRUE(copy == root);
    node->at(0).setNumber(2);
    EXPECT_FALSE(copy == root);
    copy.preparse();
    // Text nesting that deep is refused level by level, so reading it is cheap as well.
    const JsonNode text = parseJson(std::string(100000, '[') + std::string(100000, ']'));
    EXPECT_EQ(text.size(), 1u);
}

// The index the reader cuts members with must answer as the plain separator search does, also
// where comments, stray brackets and unterminated strings disturb the nesting.
TEST(JsonMembers, IndexedSplittingMatchesTheSeparatorSearch)
{
    const char* const texts[] = {
        "{\"a\":[1,{\"b\":\"]\"}],\"c\":{\"d\":[[],[{}]]}}",
        "[\"a,b\",[1,\"]\",2],{\"x\":\"{\"},3]",
        "[1,[2,[3,[4]]],{\"a\":{\"b\":{\"c\":[5,6]}}}]",
        "{\"a\" // c,\n:1,\"b\":[1 /* ] */,2]}",
        "[/*\"*/1,\"x\",[/*\"*/[2]],/*q*/{\"k\":/*\"*/3}]",
        "[[1,{2]},3],{[}],4]",
        "{\"a\":[1,2,\"b\":{\"c\":3}}",
        "[\"a\\\"]\",[\"]\\\\\"],\"\"]",
        "{\"\":\"\",\"\\\"\":[,],\",\":{,}}",
        "[{\"a\":1}{\"b\":2},[1][2],\"x\"\"y\"]",
        // Comments with an odd number of quotes before elements turn the pairing of quotes over;
        // nested ones turn it back.
        "[/*\"*/[/*\"*/[1,\"a,b\"],/*\"\"*/2,\"]\"],/*\"*/\"x,y\",3,[4,\"5\"]]",
        "[/*\"*/[\"a]\",[1,2],\"b,c\",{\"k\":[/*\"\"\"*/\"v\",6]}],7]",
        "[/*a\"b*/1,2,\"c\",3]",
        "{\"a\":[/*\"*/{\"b\":[1,/*\"*/2]},\"c\"],\"d\":[/*\"*/\"e\"]}",
        // Brackets that never close, or close the wrong kind, at several depths of each kind.
        "[[[1],2]",
        "[{[{1,2],3]",
        "{\"a\":[{],\"b\":{\"c\":[1}},\"d\":2}",
        "{\"a\":{\"b\":[[1,{\"c\":2]}",
        "[1,2]]],3]",
        // Members past the first growth of the slots, with names that hold separators.
        "{\"a,\":1,\"b:\":2,\"c\":3,\"d\":4,\"e\":5,\"f\":6,\"g\":7,\"h\":8,\"i\":[9,10,11,12,13,14,15,16,17,18],\"j\":"
        "0}",
        "{\"a\",\"b\":1,\"c\":2:3,\"d\"}",
        "[1,,2,:3]",
        // Values that are one bracket pair exactly, and values that only start or end with one.
        "{\"a\":{}x,\"b\":[1]:2,\"c\":[1][2],\"d\":{\"e\":1},\"f\":x{},\"g\":{\"h\":[]},\"i\":[}}",
        "[[1]x,[2],x[3],[4]{},{\"k\":[5]},[6],{]",
    };
    for (const char* text : texts) {
        const std::string indexed = dumpJson(parseJson(text, JsonSplit::Indexed));
        EXPECT_EQ(indexed, dumpJson(parseJson(text, JsonSplit::Scanning))) << text;
    }
}
