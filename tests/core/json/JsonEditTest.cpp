/*
 * Exercises JSON nodes as handles to reference-counted bodies: their text forms, edits, lookups,
 * comparison and merging. Most tests parse a short text, edit it through references into the tree,
 * and compare a dump in which numbers are marked n:. Copying a handle shares its body, so the
 * tests also check which handles see an edit, using a second handle, body addresses or reference
 * counts.
 */
#include "core/json/JsonNode.h"

#include "core/json/JsonNodeData.h"
#include "core/json/JsonReader.h"
#include "support/JsonTestDump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

TEST(JsonTextForm, IntegersWithAllTheirDigits)
{
    EXPECT_EQ(JsonNode("a", 7).asString(), "7");
    EXPECT_EQ(JsonNode("a", std::numeric_limits<int32_t>::min()).asString(), "-2147483648");
    EXPECT_EQ(JsonNode("a", uint64_t(5000000000)).asString(), "5000000000");
    EXPECT_EQ(JsonNode("a", std::numeric_limits<uint64_t>::max()).asString(), "18446744073709551615");
    EXPECT_EQ(JsonNode("a", std::numeric_limits<int64_t>::min()).asString(), "-9223372036854775808");
    // The 8-bit types must print as numbers; a stream would write them as characters.
    EXPECT_EQ(JsonNode("a", int8_t(-5)).asString(), "-5");
    EXPECT_EQ(JsonNode("a", uint8_t(200)).asString(), "200");
    EXPECT_EQ(JsonNode("a", int16_t(-300)).asString(), "-300");
    EXPECT_EQ(JsonNode("a", uint16_t(65535)).asNumber(), 65535);
    const JsonNode big("big", std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(big.type(), JsonNumber);
    EXPECT_EQ(big.name(), "big");
    // A double cannot hold 2^64 - 1 and rounds it to 2^64, so only the text form keeps every
    // digit.
    EXPECT_EQ(big.asNumber(), 18446744073709551616.0);
}

TEST(JsonTextForm, FloatingValues)
{
    // A value closer than 0.00001 to an integer prints as that integer, without a minus sign for
    // zero: 1.000004 gives 1 and -0.000001 gives 0, while 1.00001 keeps its fraction.
    const std::pair<double, const char*> cases[] = {
        {2.5, "2.5"},
        {3.0, "3"},
        {-0.000001, "0"},
        {1.000004, "1"},
        {0.1, "0.1"},
        {-0.125, "-0.125"},
        {-2.5, "-2.5"}, // within 0.00001 of an integer on neither side
        {1.00001, "1.00001"},
        {1e20, "100000000000000000000"},
        {-1e19, "-10000000000000000000"},
        {18446744073709549568.0, "18446744073709549568"}, // the largest double below 2^64
        {0.0000004, "0"},
        {12345.678901, "12345.678901"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& [value, text] : cases) {
        JsonNode node(JsonString);
        node.setNumber(value);
        EXPECT_EQ(node.asString(), text) << value;
        // Only the text is rounded: 1.000004 prints as 1 but still reads back exactly.
        EXPECT_EQ(node.asNumber(), value);
    }
    EXPECT_EQ(JsonNode("f", 2.5f).asString(), "2.5");
    EXPECT_EQ(JsonNode("f", 0.1f).asString(), "0.1");
    EXPECT_EQ(JsonNode("l", 7.25L).asString(), "7.25");
    // Forms far longer than 62 characters are written out in full.
    const std::string huge = JsonNode("h", 1e300).asString();
    EXPECT_EQ(huge.size(), 301u);
    EXPECT_EQ(huge.substr(0, 4), "1000");
    // The count of 4933 digits depends on a long double with a 15-bit exponent, whose maximum is
    // about 1.19e4932.
    EXPECT_EQ(JsonNode("m", std::numeric_limits<long double>::max()).asString().size(), 4933u);
}

TEST(JsonEdit, SettersKeepTheNameAndLeaveSharersAlone)
{
    JsonNode root = parseJson("{\"a\":1}");
    JsonNode& a = root.at("a");
    // This copy shares a's body, so the setter below must give a another body instead of writing
    // into the shared one.
    JsonNode before = a;
    a.setString("text");
    EXPECT_EQ(dumpJson(a), "a=\"text\"");
    EXPECT_EQ(dumpJson(before), "a=n:1");
    a.setBool(true);
    EXPECT_EQ(dumpJson(a), "a=true");
    a.nullify();
    EXPECT_EQ(dumpJson(a), "a=null");
    a.setNumber(4);
    // a is a reference into root, so its edits show up in root's dump.
    EXPECT_EQ(dumpJson(root), "{a=n:4}");
    EXPECT_EQ(JsonNode(JsonNull).asString(), "");
    EXPECT_EQ(JsonNode(JsonObject).size(), 0u);
    EXPECT_EQ(JsonNode("s", nullptr).asString(), "");
}

TEST(JsonEdit, CastConvertsByTheReadingRules)
{
    JsonNode root = parseJson("{\"s\":\"12\",\"o\":{\"a\":1},\"t\":\"word\",\"n\":0.5,\"a\":[1,2]}");
    JsonNode& s = root.at("s");
    s.cast(JsonNumber);
    EXPECT_EQ(s.type(), JsonNumber);
    EXPECT_EQ(s.asNumber(), 12);
    EXPECT_EQ(s.asString(), "12");
    JsonNode& o = root.at("o");
    o.cast(JsonString);
    EXPECT_EQ(dumpJson(o), "o=\"\"");
    JsonNode& t = root.at("t");
    // Text that is not a number casts to 0 instead of failing.
    t.cast(JsonNumber);
    EXPECT_EQ(dumpJson(t), "t=n:0");
    t.cast(JsonArray); // keeps its name, as every set value does
    EXPECT_EQ(dumpJson(t), "t=[]");
    JsonNode& n = root.at("n");
    n.cast(JsonBool);
    EXPECT_EQ(dumpJson(n), "n=true");
    n.cast(JsonNull);
    EXPECT_EQ(dumpJson(n), "n=null");
    JsonNode& a = root.at("a");
    // An array cast to an object keeps its children, which stay nameless. Casting again to the
    // same type changes nothing.
    a.cast(JsonObject);
    EXPECT_EQ(dumpJson(a), "a={n:1,n:2}");
    a.cast(JsonObject);
    EXPECT_EQ(dumpJson(a), "a={n:1,n:2}");
}

TEST(JsonEdit, TestedLookupsThrowOutOfRangeWithAnEmptyMessage)
{
    JsonNode root = parseJson("{\"Alpha\":1,\"b\":[1,2,3],\"n\":5}");
    // Runs the call and fails the test if it returns normally. An exception of another type is not
    // caught here and fails the test through the framework.
    auto expectOutOfRange = [](auto&& call) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "");
        }
    };
    expectOutOfRange([&] { root.at("b").at(3); });
    // A number has no children, so looking one up by name or by index throws just as a missing
    // entry does.
    expectOutOfRange([&] { root.at("n").at("x"); });
    expectOutOfRange([&] { root.at("n").at(0); });
    expectOutOfRange([&] { root.at("alpha"); });
    expectOutOfRange([&] { root.pop("missing"); });
    expectOutOfRange([&] { root.at("b").pop(7); });
    EXPECT_EQ(root.at("b").at(2).asInt(), 3);
    EXPECT_EQ(root.atNoCase("ALPHA").asInt(), 1);
    // find matches case exactly, like at, but reports a miss with a null pointer instead of
    // throwing.
    EXPECT_EQ(root.find("alpha"), nullptr);
    ASSERT_NE(root.findNoCase("aLpHa"), nullptr);
    EXPECT_EQ(root.findNoCase("aLpHa")->name(), "Alpha");
    EXPECT_EQ(root.find("n")->asInt(), 5);
    EXPECT_EQ(root.at("n").find("x"), nullptr);
    EXPECT_EQ(root[2].name(), "n");
}

TEST(JsonEdit, PopRemovesFromThisTreeOnly)
{
    JsonNode root = parseJson("{\"a\":1,\"b\":2,\"c\":3}");
    JsonNode other = root;
    // root and other share one body at this point, so the removal must first give root its own
    // list of children.
    const JsonNode b = root.pop("b");
    EXPECT_EQ(dumpJson(b), "b=n:2");
    EXPECT_EQ(dumpJson(root), "{a=n:1,c=n:3}");
    EXPECT_EQ(dumpJson(other), "{a=n:1,b=n:2,c=n:3}");
    EXPECT_EQ(root.data().children().capacity(), 2u); // removal shrinks the slots to the count
    EXPECT_EQ(dumpJson(root.popNoCase("A")), "a=n:1");
    // The cast makes the argument an index; a bare 0 is also a null pointer constant.
    EXPECT_EQ(dumpJson(root.pop(std::size_t(0))), "c=n:3");
    EXPECT_EQ(root.data().children().capacity(), 0u);
    EXPECT_TRUE(root.empty());
}

TEST(JsonEdit, PushAddsSharedHandlesToArraysAndObjectsOnly)
{
    JsonNode array = parseJson("[1]");
    const JsonNode child("c", "x");
    array.pushBack(child);
    array.pushFront(JsonNode("f", false));
    EXPECT_EQ(dumpJson(array), "[f=false,n:1,c=\"x\"]");
    // The same body address shows that the array holds a handle to child's body, not a copy; the
    // count of 2 is child plus the array's slot.
    EXPECT_EQ(&array[2].data(), &child.data());
    EXPECT_EQ(child.data().refCount(), 2u);
    for (int i = 0; i < 20; ++i)
        array.pushBack(JsonNode("i", i));
    EXPECT_EQ(array.size(), 23u);
    // 3 + 20 = 23 children sit in 32 slots: pushing reserves room ahead, whereas pop trims it to
    // the count.
    EXPECT_EQ(array.data().children().capacity(), 32u);
    JsonNode number("n", 1);
    // Pushing onto a node that is neither array nor object does nothing and does not throw.
    number.pushBack(child);
    EXPECT_EQ(dumpJson(number), "n=n:1");
}

TEST(JsonEdit, ATreeIsNeverPushedIntoItself)
{
    JsonNode root = parseJson("[[1]]");
    // Sharing the body here would make it hold a reference to itself, a cycle that reference
    // counting never frees. A copy of root as it was before the push goes in instead.
    root.pushBack(root);
    EXPECT_EQ(dumpJson(root), "[[n:1],[[n:1]]]");
    JsonNode& inner = root.at(0);
    // Only the first element grows. The second stays [[1]], so the copy made by the earlier push
    // does not follow edits to inner.
    inner.pushBack(root); // root contains inner: a copy goes in
    EXPECT_EQ(dumpJson(root), "[[n:1,[[n:1],[[n:1]]]],[[n:1]]]");
    JsonNode copy = root.duplicate();
    EXPECT_TRUE(copy == root);
}

TEST(JsonEdit, ComparisonIsDeepWithANumberTolerance)
{
    EXPECT_TRUE(parseJson("{\"a\":1.000001}") == parseJson("{\"a\":1.000002}"));
    EXPECT_FALSE(parseJson("{\"a\":1.0}") == parseJson("{\"a\":1.1}"));
    EXPECT_FALSE(parseJson("{\"a\":1}") == parseJson("{\"A\":1}"));
    EXPECT_FALSE(parseJson("[1,2]") == parseJson("[1]"));
    EXPECT_FALSE(parseJson("[\"1\"]") == parseJson("[1]"));
    EXPECT_TRUE(parseJson("[null,true,\"s\",[{}]]") == parseJson("[nil, true, \"s\", [{}]]"));
    EXPECT_FALSE(parseJson("[true]") == parseJson("[false]"));
    // Infinity minus infinity is NaN, so a tolerance test on the difference alone would call these
    // unequal.
    EXPECT_TRUE(parseJson("[1e400]") == parseJson("[2e400]")); // both infinite
    EXPECT_FALSE(parseJson("[1e400]") == parseJson("[-1e400]"));
    EXPECT_TRUE(parseJson("{\"a\":{\"x\":1,}}") == parseJson("{\"a\":{\"y\":2,}}")); // both read as null
    const JsonNode one = parseJson("[1]");
    const JsonNode same = one;
    EXPECT_TRUE(one == same);
    EXPECT_TRUE(one != parseJson("[2]"));
}

TEST(JsonEdit, MergeSharesTheBodyWithMoreReferences)
{
    JsonNode a = parseJson("[1]");
    JsonNode b = parseJson("[1]");
    const JsonNode bHolder = b;
    const JsonNodeData* bBody = &b.data();
    a.merge(b); // b's body has two references, a's one: a gives its up
    EXPECT_EQ(&a.data(), bBody);
    // The three references are b, bHolder and now a.
    EXPECT_EQ(bBody->refCount(), 3u);

    JsonNode c = parseJson("[1]");
    JsonNode d = parseJson("[1]");
    const JsonNodeData* dBody = &d.data();
    c.merge(d); // a tie: this handle takes the other's
    EXPECT_EQ(&c.data(), dBody);

    JsonNode e = parseJson("[1]");
    JsonNode f = parseJson("[1]");
    // The list may hold null pointers and the merging node itself. a's body has more references
    // than those of e and f, so both take it over.
    JsonNode* list[] = {&e, nullptr, &f, &a};
    a.merge(4, list);
    EXPECT_EQ(&e.data(), bBody);
    EXPECT_EQ(&f.data(), bBody);
}

TEST(JsonEdit, PreparseReadsTheWholeTree)
{
    JsonNode root = parseJson("{\"a\":[{\"b\":\"x\"}],\"c\":1}");
    root.preparse();
    const JsonNode& b = root.at("a").at(0).at("b");
    // The checks look at leaves because walking down with at() has to read the containers anyway.
    EXPECT_TRUE(b.data().isFetched());
    EXPECT_EQ(b.data().valueText(), "x");
    EXPECT_TRUE(root.at("c").data().isFetched());
}

TEST(JsonEscape, OutputFormReadsBackAsTheSameBytes)
{
    EXPECT_EQ(escapeJsonString("a\t\"\x7F", true), "a\\t\\\"\\u007F");
    EXPECT_EQ(escapeJsonString("\x0B\xE9/\\\b\f\n\r", true), "\\u000B\\u00E9\\/\\\\\\b\\f\\n\\r");
    EXPECT_EQ(escapeJsonString("a\t\"", false), "a\t\"");
    std::string every;
    // The counter is an int because an 8-bit one could never reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c)
        every += static_cast<char>(c);
    const JsonNode back = parseJson("[\"" + escapeJsonString(every, true) + "\"]");
    EXPECT_EQ(back[0].asString(), every);
}
