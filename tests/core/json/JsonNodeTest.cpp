/*
 * Checks how JsonNode handles behave over the reference-counted bodies they share. A test parses a
 * short text, reads or edits it through a handle, then compares a dump of the tree or looks at the
 * body through data(). Copies share one body until a non-const walk or an edit gives a handle its
 * own, and members are cut from the text when first read, so the order of reads and checks within
 * a test matters. The release tests at the end cover how bodies are freed, either with their whole
 * document or one by one.
 */
#include "core/json/JsonNode.h"

#include "core/json/JsonNodeData.h"
#include "core/json/JsonReader.h"
#include "support/JsonTestDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The members of a document's root, each read as a loader reads it.
JsonNode membersOf(const std::string& text) { return parseJson(text); }

} // namespace

TEST(JsonValue, IteratingACopyLeavesTheOriginalUntouched)
{
    JsonNode original = parseJson("{\"a\":1,\"b\":[2,3]}");
    JsonNode copy = original;
    // Both handles count on one body here; the non-const walk below is what parts them.
    EXPECT_EQ(original.data().refCount(), 2u);
    int members = 0;
    for (JsonNode& member : copy) {
        ++members;
        if (member.name() == "a")
            member.setNumber(5);
    }
    EXPECT_EQ(members, 2);
    // Walking the non-const copy gave it a body of its own, so the original's count falls from 2
    // to 1.
    EXPECT_EQ(original.data().refCount(), 1u);
    // The members were cut in the copy's body, so the original still holds unread text. This must
    // come before the dump, which reads it.
    EXPECT_FALSE(original.data().isFetched());
    EXPECT_EQ(dumpJson(original), "{a=n:1,b=[n:2,n:3]}");
    EXPECT_EQ(dumpJson(copy), "{a=n:5,b=[n:2,n:3]}");
}

TEST(JsonValue, ConstWalksShareTheBody)
{
    // Both handles are const so that the range-for takes the const iterators, which do not
    // separate the bodies.
    const JsonNode original = parseJson("[1,2]");
    const JsonNode copy = original;
    int sum = 0;
    for (const JsonNode& member : copy)
        sum += member.asInt();
    EXPECT_EQ(sum, 3);
    EXPECT_EQ(&original.data(), &copy.data());
    EXPECT_TRUE(original.data().isFetched()); // reading is the one change a shared body sees
}

TEST(JsonValue, ConversionsFollowTheTable)
{
    const JsonNode root = membersOf("[2.9,-2.9,2147483648,1e20,true,{\"a\":1},null,\"12abc\",\"abc\",4294967297,"
                                    "-9223372036854775808,1e400,\"true\",0.00001,0.000009,-0.00001,false,[1]]");
    struct Expect
    {
        int32_t asInt;
        double asNumber;
        bool asBool;
    };
    // Rows follow the order of the array above. Fractions are cut toward zero, and whole values
    // keep their low 32 bits: 2147483648 is 0x80000000, which reads as the smallest int32_t. A
    // string gives its leading number, so "12abc" is 12, yet as a bool it is false.
    const Expect expected[] = {
        {2, 2.9, true},
        {-2, -2.9, true},
        {std::numeric_limits<int32_t>::min(), 2147483648.0, true},
        {0, 1e20, true}, // beyond 64 bits
        {1, 1, true},
        {0, 0, false},
        {0, 0, false},
        {12, 12, false},
        {0, 0, false},
        {1, 4294967297.0, true}, // the low 32 bits
        {0, -9223372036854775808.0, true},
        {0, std::numeric_limits<double>::infinity(), true},
        {0, 0, false}, // the string true
        {0, 0.00001, true},
        {0, 0.000009, false},
        {0, -0.00001, true},
        {0, 0, false},
        {0, 0, false},
    };
    // Stops the test on a mismatch, since the loop would otherwise index past the members or leave
    // rows unchecked.
    ASSERT_EQ(root.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(root[i].asInt(), expected[i].asInt) << i;
        EXPECT_EQ(root[i].asNumber(), expected[i].asNumber) << i;
        EXPECT_EQ(root[i].asBool(), expected[i].asBool) << i;
    }
}

TEST(JsonValue, NotANumberConvertsWithoutUndefinedBehaviour)
{
    // Built directly, because JSON text has no form for NaN.
    JsonNode value("n", std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(value.asInt(), 0);
    EXPECT_FALSE(value.asBool()); // not at or beyond +-0.00001
    value.setNumber(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(value.asInt(), 0);
    EXPECT_TRUE(value.asBool());
}

TEST(JsonValue, TextsOfEachKind)
{
    const JsonNode root
        = membersOf("{\"n\":1.50,\"o\":{\"a\":1},\"s\":\"x\\ty\",\"b\":false,\"z\":null,\"e\":,\"h\":0x10}");
    EXPECT_EQ(root.at("n").asString(), "1.50");
    EXPECT_EQ(root.at("o").asString(), "");
    EXPECT_EQ(root.at("s").asString(), "x\ty");
    EXPECT_EQ(root.at("b").asString(), "false");
    EXPECT_EQ(root.at("z").asString(), "null");
    EXPECT_EQ(root.at("e").asString(), "");
    EXPECT_EQ(root.at("h").asString(), "0x10");
    // The text is kept whole as a number, but its value is the longest decimal prefix, the "0"
    // before the x.
    EXPECT_EQ(root.at("h").asNumber(), 0);
    // A string read as a number keeps the number in its value slot.
    const JsonNode holder = parseJson("[\"-3.5kg\"]");
    const JsonNode& s = holder[0];
    EXPECT_EQ(s.asNumber(), -3.5);
    EXPECT_EQ(s.data().value(), -3.5);
}

TEST(JsonValue, ValuesThatReadAsNullHaveNoMembers)
{
    // The comma before the closing brace spoils just the object that holds it: "bad" reads as null
    // while its siblings and the root survive.
    JsonNode root = parseJson("{\"bad\":{\"a\":1,},\"s\":\"x\",\"n\":3}");
    JsonNode& bad = root.at("bad");
    EXPECT_EQ(bad.size(), 0u);
    EXPECT_TRUE(bad.empty());
    EXPECT_EQ(bad.begin(), bad.end());
    EXPECT_EQ(bad.type(), JsonNull);
    for (const char* key : {"s", "n"}) {
        EXPECT_EQ(root.at(key).size(), 0u);
        EXPECT_TRUE(root.at(key).empty());
        EXPECT_EQ(root.at(key).begin(), nullptr);
    }
    EXPECT_FALSE(root.empty());
}

TEST(JsonValue, DuplicateKeysAreSeenTwiceInOrder)
{
    const JsonNode root = parseJson("{\"k\":1,\"k\":2}");
    std::string seen;
    for (const JsonNode& member : root)
        seen += std::string(member.name()) + member.asString();
    EXPECT_EQ(seen, "k1k2");
}

TEST(JsonValue, ClearReleasesMembersAndKeepsSlots)
{
    JsonNode alone = parseJson("[1,2,3]");
    // A handle that is alone empties its body in place, so the grown slots stay. The shared root
    // further down must leave the other handle's three members alone, so it ends up with a
    // separate block.
    alone.clear();
    EXPECT_EQ(alone.size(), 0u);
    EXPECT_EQ(alone.data().children().capacity(), 8u); // as the reader grew it
    JsonNode root = parseJson("[1,2,3]");
    JsonNode other = root;
    root.clear();
    EXPECT_EQ(root.size(), 0u);
    EXPECT_EQ(root.data().children().capacity(), 3u); // a copy's block holds just its members
    EXPECT_EQ(other.size(), 3u);
    JsonNode text("s", "x");
    // Clearing concerns members, so a string keeps its text.
    text.clear();
    EXPECT_EQ(text.asString(), "x");
}

TEST(JsonValue, ArrayFormOfEachKind)
{
    JsonNode root = parseJson("{\"o\":{\"a\":1,\"b\":\"x\"},\"u\":{\"c\":2},\"s\":\"t\"}");
    // Reads "o" ahead of the conversion, while "u" stays unread, so both paths into asArray() are
    // covered.
    root.at("o").preparse();
    const JsonNode fromRead = root.at("o").asArray();
    // The array keeps the object's own name and the member order but drops the member names.
    EXPECT_EQ(dumpJson(fromRead), "o=[n:1,\"x\"]");
    EXPECT_EQ(dumpJson(root.at("o")), "o={a=n:1,b=\"x\"}");
    // Whether the object was read before makes no difference.
    EXPECT_FALSE(root.at("u").data().isFetched());
    EXPECT_EQ(dumpJson(root.at("u").asArray()), "u=[n:2]");
    EXPECT_EQ(dumpJson(root.at("s").asArray()), "[]");
    const JsonNode array = parseJson("[1]");
    // A value that is already an array is handed back sharing its body, with no copy made.
    EXPECT_EQ(&array.asArray().data(), &array.data());
}

TEST(JsonValue, DuplicateIsADeepPrivateCopy)
{
    const JsonNode root = parseJson("{\"a\":[1,{\"b\":2}]}");
    JsonNode copy = root.duplicate();
    EXPECT_NE(&copy.data(), &root.data());
    EXPECT_EQ(copy.data().refCount(), 1u);
    // The edit is three levels down, so it would show in root if the copy shared a body at any
    // depth.
    copy.at("a").at(1).at("b").setString("changed");
    EXPECT_EQ(dumpJson(root), "{a=[n:1,{b=n:2}]}");
    EXPECT_EQ(dumpJson(copy), "{a=[n:1,{b=\"changed\"}]}");
}

TEST(JsonTypedReaders, PointColourAndAlignment)
{
    struct PointCase
    {
        const char* text;
        int32_t x;
        int32_t y;
    };
    // The outputs start at -1, so -1 means "not written". A null member does write, giving 0; of
    // two equal keys the later one wins; 7.9 is cut to 7; keys are case-sensitive.
    const PointCase points[] = {
        {"{\"x\": 3, \"z\": 9}", 3, -1},
        {"{\"x\": null}", 0, -1},
        {"{\"x\": 1, \"x\": 2, \"y\": 7.9}", 2, 7},
        {"[1, 2]", -1, -1},
        {"{\"X\": 5}", -1, -1},
    };
    for (const auto& p : points) {
        int32_t x = -1;
        int32_t y = -1;
        readJsonPoint(parseJson(p.text), x, y);
        EXPECT_EQ(x, p.x) << p.text;
        EXPECT_EQ(y, p.y) << p.text;
    }
    int32_t x = -1;
    int32_t y = -1;
    readJsonPoint(JsonNode("n", 4), x, y);
    EXPECT_EQ(x, -1);

    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
    // Channels are not clamped to 0..255, and a string holding a number converts.
    readJsonColor(parseJson("{\"r\": 300, \"g\": -4, \"b\": \"12\", \"a\": 9}"), r, g, b);
    EXPECT_EQ(r, 300);
    EXPECT_EQ(g, -4);
    EXPECT_EQ(b, 12);

    // Words match by exact case. Anything else gives 0, including the number 2, which is not taken
    // as the code for "right".
    const std::pair<const char*, int32_t> words[] = {{"[\"right\"]", 2}, {"[\"left\"]", 1}, {"[\"top\"]", 3},
        {"[\"bottom\"]", 4}, {"[\"Right\"]", 0}, {"[2]", 0}, {"[\"centre\"]", 0}};
    for (const auto& [text, expected] : words) {
        int32_t out = -1;
        // The word sits in an array because the parser accepts just an array or object as root.
        // The temporary root lives until the end of this statement, long enough for the call.
        readJsonAlignment(parseJson(text)[0], out);
        EXPECT_EQ(out, expected) << text;
    }
}

// A document walked through references goes at once with its root; whatever makes a body outlive
// its root or hold something of its own makes the document go body by body instead. Under the
// address sanitizer every case below would show a use after free or a leak if it went wrong.
TEST(JsonRelease, PlainWalksReleaseTheDocumentWhole)
{
    // Mixes nested containers, an escaped string and a long one, so that members of different
    // kinds are released.
    const std::string text = "{\"a\":[1,{\"b\":\"x\\ty\"}],\"c\":\"long text that is no short string\",\"d\":[[2]]}";
    {
        JsonNode root = parseJson(text);
        // Walks by reference: a JsonNode taken by value would add a handle to a member's body and
        // change how the document is released.
        for (JsonNode& member : root)
            for (JsonNode& inner : member)
                inner.preparse();
        EXPECT_EQ(root.at("c").asString(), "long text that is no short string");
        EXPECT_TRUE(root.data().goesWithItsDocument());
        EXPECT_TRUE(root.at("a").at(1).data().goesWithItsDocument());
    }
    // Declared outside the blocks below so that they outlive the roots they come from; the dumps
    // at the end read them after those roots are gone.
    JsonNode kept;
    JsonNode popped;
    JsonNode copied;
    JsonNode unread;
    {
        JsonNode root = parseJson(text);
        // The extra handle on an inner body is enough to stop the root from going as a whole.
        kept = root.at("a").at(1);
        EXPECT_FALSE(root.data().goesWithItsDocument());
    }
    {
        JsonNode root = parseJson(text);
        popped = root.pop("c");
    }
    {
        JsonNode root = parseJson(text);
        copied = root.at("d").duplicate();
    }
    {
        JsonNode root = parseJson(text);
        JsonNode first = root; // an unread copy, cut by itself later
        unread = first;
    }
    EXPECT_EQ(dumpJson(kept), "{b=\"x\ty\"}");
    EXPECT_EQ(dumpJson(popped), "c=\"long text that is no short string\"");
    EXPECT_EQ(dumpJson(copied), "d=[[n:2]]");
    EXPECT_EQ(dumpJson(unread), "{a=[n:1,{b=\"x\ty\"}],c=\"long text that is no short string\",d=[[n:2]]}");
}

TEST(JsonRelease, EditsOfAMemberReleaseWhatTheyAdded)
{
    const std::string text = "[[1,2],{\"k\":\"v\"},3]";
    // Applies one edit to a fresh document, then expects the root to have lost its whole-document
    // release, since that would skip what the edit changed.
    auto check = [&](auto&& edit, const char* expected) {
        JsonNode root = parseJson(text);
        edit(root);
        EXPECT_FALSE(root.data().goesWithItsDocument()) << expected;
        EXPECT_EQ(dumpJson(root), expected);
    };
    // Assignment brings the new node's name along, hence the "x=" inside an array.
    check([](JsonNode& root) { root.at(0) = JsonNode("x", "a string long enough to own memory"); },
        "[x=\"a string long enough to own memory\",{k=\"v\"},n:3]");
    check([](JsonNode& root) { root.at(0).pushBack(JsonNode("y", "another string owning its memory")); },
        "[[n:1,n:2,y=\"another string owning its memory\"],{k=\"v\"},n:3]");
    check([](JsonNode& root) { root.at(1).at("k").setString("a value long enough to own memory"); },
        "[[n:1,n:2],{k=\"a value long enough to own memory\"},n:3]");
    check([](JsonNode& root) { root.at(1).clear(); }, "[[n:1,n:2],{},n:3]");
    // Casting the number 3 to an array yields an empty array; the number does not become a member.
    check([](JsonNode& root) { root.at(2).cast(JsonArray); }, "[[n:1,n:2],{k=\"v\"},[]]");
    // Members cut after a comment holding a quote stay in the document and go with it.
    JsonNode commented = parseJson("[/*\"*/[1]]");
    EXPECT_EQ(dumpJson(commented), "[[n:1]]");
    EXPECT_TRUE(commented.data().goesWithItsDocument());
    // Replacing the root handle's value releases the old document wholesale.
    JsonNode root = parseJson(text);
    // Cuts all levels first, so the assignment below has a full tree to release and not just
    // unread text.
    root.preparse();
    EXPECT_TRUE(root.data().goesWithItsDocument());
    root = parseJson("[4]");
    EXPECT_EQ(dumpJson(root), "[n:4]");
}
