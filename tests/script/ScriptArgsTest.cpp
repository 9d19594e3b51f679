// The argument reader: every form and warning as one table over argument lists written as the
// command table writes them, the edge cases of the cutting rules, and the hand-written tokenizer
// against the four regular expressions it stands for.
#include "script/ScriptArgs.h"

#include "core/NameHash.h"
#include "objects/ScriptedSequenceMarker.h"
#include "script/CutComTable.h"
#include "support/LogCapture.h"
#include "world/CurrentWorld.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <bit>
#include <deque>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Members for an argument list, each pre-set to a value no token gives, and written out as text.
struct Members
{
    // One argument's landing place, with a field for every form a value can take. Only the field
    // that belongs to its kind is handed to the reader and printed afterwards.
    struct Slot
    {
        ScriptArgKind kind = ScriptArgKind::Int;
        int32_t number = -99;
        uint32_t word = 0xDEAD;
        float real = -99.0f;
        ScriptLocation location {-9, -9};
        ScriptRect rect {-9, -9, -9, -9};
        std::string text = "unset";
        std::vector<std::string> texts;
        // Starts as false, which the token false gives too, so only a true shows that a bool was
        // written. The list above likewise starts empty, and prints as {} until an entry arrives.
        bool flag = false;
    };
    // The argument list holds raw pointers into these slots while more are appended. A deque
    // leaves its elements in place when it grows at the end; a vector could move them and leave
    // the earlier pointers dangling.
    std::deque<Slot> slots;

    // Turns a spec such as "int bool? int" into an argument list with one new slot per entry, in
    // the same order. The result points into this object, so the object must outlive it and stay
    // where it is. A null stage means that no world is named for marker lookups.
    ScriptArgs argsFor(const std::string& spec, const char* text, const World* stage = nullptr)
    {
        std::vector<CutComArgSpec> specs;
        EXPECT_TRUE(readCutComArguments(spec, specs)) << spec;
        ScriptArgs args(text, stage);
        for (const CutComArgSpec& s : specs) {
            Slot& slot = slots.emplace_back();
            slot.kind = s.kind;
            // The pointer loses its type here, so the kind passed along with it is all that tells
            // the reader what to write. Each case must pick the field whose type fits that kind; a
            // new kind needs a case both here and in describe().
            void* target = nullptr;
            switch (s.kind) {
            case ScriptArgKind::Int:
            case ScriptArgKind::Direction:
                target = &slot.number;
                break;
            case ScriptArgKind::Name:
            case ScriptArgKind::Colour:
                target = &slot.word;
                break;
            case ScriptArgKind::Float:
                target = &slot.real;
                break;
            case ScriptArgKind::Location:
                target = &slot.location;
                break;
            case ScriptArgKind::Rect:
                target = &slot.rect;
                break;
            case ScriptArgKind::String:
                target = &slot.text;
                break;
            case ScriptArgKind::StringList:
                target = &slot.texts;
                break;
            case ScriptArgKind::Bool:
                target = &slot.flag;
                break;
            }
            args.add(s.kind, target, s.optional);
        }
        return args;
    }

    // Prints the slots in spec order with one blank between them, so a whole result compares as
    // one string. An argument that was not reached shows its preset: "1 2 " read as three ints
    // gives "1 2 -99".
    std::string describe() const
    {
        std::ostringstream out;
        for (const Slot& s : slots) {
            // Comparing addresses finds the first slot, which gets no blank before it.
            if (&s != &slots.front())
                out << ' ';
            switch (s.kind) {
            case ScriptArgKind::Int:
            case ScriptArgKind::Direction:
                out << s.number;
                break;
            case ScriptArgKind::Name:
                // The preset is spelled out as a word for names, while an untouched colour prints
                // as 0xdead. The '#' matches what hashOf() puts before a hash.
                out << (s.word == 0xDEAD ? std::string("unset") : "#" + std::to_string(s.word));
                break;
            case ScriptArgKind::Colour:
                // Hex output sticks to the stream, so it is set back to decimal; otherwise later
                // numbers in the same line would print in hex.
                out << std::hex << "0x" << s.word << std::dec;
                break;
            case ScriptArgKind::Float:
                // The stream's default six digits decide how the expected text is written: the
                // largest float prints as 3.40282e+38, and -2e3 as -2000.
                out << s.real;
                break;
            case ScriptArgKind::Location:
                out << '(' << s.location.x << ',' << s.location.y << ')';
                break;
            case ScriptArgKind::Rect:
                out << '[' << s.rect.left << ',' << s.rect.top << ',' << s.rect.right << ',' << s.rect.bottom << ']';
                break;
            case ScriptArgKind::String:
                out << '<' << s.text << '>';
                break;
            case ScriptArgKind::StringList:
                out << '{';
                for (const std::string& t : s.texts)
                    out << '<' << t << '>';
                out << '}';
                break;
            case ScriptArgKind::Bool:
                out << (s.flag ? "true" : "false");
                break;
            }
        }
        return out.str();
    }
};

// A stage with markers "door" (4,5) 3x2, "dot" (7,8) 1x1 and "two words" (1,1).
struct ScriptArgsMarkerStage
{
    World world;
    ScriptArgsMarkerStage()
    {
        world.tiles().resize(40, 30);
        world.objects().reset();
        place("door", 4, 5, 3, 2);
        place("dot", 7, 8, 1, 1);
        place("two words", 1, 1, 1, 1);
    }
    // The position and size give a rectangle whose right and bottom edges are inside it. "door" at
    // (4,5), 3 wide and 2 high, is expected as [4,5,6,6], since 4 + 3 - 1 = 6 and 5 + 2 - 1 = 6;
    // the 1x1 "dot" has equal corners.
    void place(const char* name, int col, int row, int w, int h)
    {
        auto marker = std::make_shared<ScriptedSequenceMarker>(col, row);
        marker->name = name;
        marker->areaWidth = w;
        marker->areaHeight = h;
        world.objects().insert(kObjectScriptMarker, marker);
    }
};

// Hashes the text exactly as given, so a row that expects lower-casing passes the lower-case form:
// both Hildi rows name "hildi", the second with its quotes as part of the hashed text.
std::string hashOf(const char* text) { return "#" + std::to_string(NameHash(text).value); }

// One row of the table: the spec, the text read with it, the expected return value, and the slots
// as describe() prints them. Values are checked after a failure too, since arguments read before
// it stay written.
struct Case
{
    const char* what;
    const char* spec;
    const char* text;
    bool result;
    std::string values;
    const char* warning = nullptr; // a part of the one warning expected, else none
};

TEST(ScriptArgs, FormsAndWarnings)
{
    // Several rows differ by a single character to pin down one rule. "1 2" ends with its last
    // token, so the third int is never asked for and the read succeeds; "1 2 " still has a blank
    // left, so the third is tried, finds no token and fails.
    const Case cases[] = {
        // Cutting and counting.
        {"two letters for three ints", "int int int", "a b", true, "0 0 -99"},
        {"a trailing blank asks for the third", "int int int", "1 2 ", false, "1 2 -99"},
        {"no trailing blank", "int int int", "1 2", true, "1 2 -99"},
        {"empty text, required", "int", "", false, "-99"},
        {"empty text, all optional", "int? bool?", "", true, "-99 false"},
        {"one blank, optional first", "int?", " ", true, "-99"},
        {"one blank, required first", "int", " ", false, "-99"},
        {"text left over is ignored", "int", "5 6 7", true, "5"},
        {"line breaks are blanks", "int int", "5\r\n\t6\r", true, "5 6"},
        // Numbers.
        {"ints: sign, leading digits, quotes", "int int int int", "-12 +3 7abc \"8\"", true, "-12 3 7 0"},
        {"ints saturate", "int int", "99999999999 -99999999999", true, "2147483647 -2147483648"},
        {"floats", "float float float", "1.5 -2e3 x", true, "1.5 -2000 0"},
        {"floats stay finite", "float float", "nan 1e99", true, "0 3.40282e+38"},
        // Strings and names.
        {"quoted string of two words, then an int", "string int", "\"two words\" 42", true, "<two words> 42"},
        {"bare word", "string", "word", true, "<word>"},
        {"no escape: the quote ends at the next quote", "string string", "\"a\\\" b\"", true, "<a\\> <b\">"},
        {"unclosed quote is a word", "string string", "\"open word", true, "<\"open> <word>"},
        {"names lower-cased, quotes kept", "name name", "Hildi \"Hildi\"", true,
            hashOf("hildi") + " " + hashOf("\"hildi\"")},
        // String lists.
        {"list: quoted entries, bare words ignored", "list", "[\"one\", \"two\", three]", true, "{<one><two>}"},
        {"list cut at the first closing bracket", "list string", "[\"a\", \"b]c\"]", true, "{<a>} <c\"]>"},
        {"list: a quoted string", "list", "\"only one\"", true, "{<only one>}"},
        {"list: a word", "list", "word", true, "{<word>}"},
        {"list: backslashes are plain", "list", "[\"a\\\"b\"]", true, "{<a\\>}"},
        {"list: empty quotes are an entry", "list", "[\"\"]", true, "{<>}"},
        {"list without entries is refused", "list", "[]", false, "{}"},
        {"list of words only is refused", "list", "[a, b]", false, "{}"},
        {"optional list without entries is skipped", "list? int", "[] 3", true, "{} 3"},
        // Bools and directions.
        {"bools", "bool bool", "TRUE false", true, "true false"},
        {"a bad bool", "bool", "yes", false, "false"},
        {"directions", "direction direction direction direction", "right LEFT down Up", true, "1 2 3 4"},
        {"a bad direction", "direction int", "north 5", false, "-99 -99"},
        {"optional direction fails on a number and consumes it", "direction? int", "7", true, "-99 -99"},
        // Locations.
        {"location", "location", "(3,4)", true, "(3,4)"},
        {"location with blanks where allowed", "location", "( 3, 4 )", true, "(3,4)"},
        {"location with a minus", "location", "(-3,4)", false, "(-9,-9)", "Couldn't parse LOCATION.  Recieved"},
        {"location with a blank for the comma", "location", "(3 4)", false, "(-9,-9)", "expected\n\t(number,number)"},
        {"location with a blank before the comma", "location", "(3 ,4)", false, "(-9,-9)", "Recieved:\n\t(3 ,4)"},
        {"location of a marker", "location", "@door", true, "(4,5)"},
        {"location of a quoted marker", "location", "@\"dot\"", true, "(7,8)"},
        {"marker that does not exist", "location", "@nowhere", false, "(-9,-9)",
            "Couldn't parse LOCATION. Marker nowhere not found in map."},
        {"marker names are case-sensitive", "location", "@Door", false, "(-9,-9)", "Marker Door not found"},
        {"a quoted marker name is cut at its blank", "location", "@\"two words\"", false, "(-9,-9)",
            "Marker \"two not found"},
        // Rectangles.
        {"rectangle", "rect", "[1,2,3,4]", true, "[1,2,3,4]"},
        {"rectangle given backwards is kept as written", "rect", "[9,8,2,1]", true, "[9,8,2,1]"},
        {"rectangle with blanks is refused quietly", "rect", "[1, 2,3,4]", false, "[-9,-9,-9,-9]"},
        {"rectangle of three", "rect", "[1,2,3]", false, "[-9,-9,-9,-9]"},
        {"rectangle of a marker", "rect", "@door", true, "[4,5,6,6]"},
        {"rectangle of a 1x1 marker", "rect", "@dot", true, "[7,8,7,8]"},
        {"rectangle of a missing marker", "rect", "@gone", false, "[-9,-9,-9,-9]",
            "Couldn't parse LOCATION. Marker gone not found in map."},
        // Colours.
        {"colour with alpha", "colour", "#FF102030", true, "0xff102030"},
        {"colour without alpha", "colour", "#102030", true, "0x102030"},
        {"colour of no digits", "colour", "#zz", true, "0x0"},
        {"colour past 32 bits saturates", "colour", "#123456789", true, "0xffffffff"},
        {"colour tuple: alpha, red, green, blue", "colour", "(255, 16,32,48)", true, "0xff102030"},
        {"colour tuple parts saturate", "colour", "(300,0,0,1)", true, "0xff000001"},
        {"colour tuple with a blank before the comma", "colour", "(1 ,2,3,4)", false, "0xdead",
            "Couldn't parse COLOR.  Recieved:\n\t(1 ,2,3,4)\nexpected\n\t(number,number,number,number)"},
        {"colour tuple of three", "colour", "(1,2,3)", false, "0xdead", "Couldn't parse COLOR."},
        {"colour word", "colour", "red", false, "0xdead", "Couldn't parse COLOR."},
        // A required failure stops; what came before is kept.
        {"stop at the first required failure", "int bool int", "4 maybe 6", false, "4 false -99"},
        {"optional failure is skipped", "int bool? int", "4 maybe 6", true, "4 false 6"},
    };
    // One stage serves all the rows, as reading arguments only looks its markers up.
    ScriptArgsMarkerStage stage;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each row, so the count of lines below covers that row alone.
        LogCapture log;
        Members members;
        ScriptArgs args = members.argsFor(c.spec, c.text, &stage.world);
        // An optional argument that fails still uses up its token. With "direction? int" and "7",
        // the direction takes the 7 and rejects it, nothing is left for the int, and the read
        // succeeds with both slots at -99.
        EXPECT_EQ(parseScriptArgs(args), c.result);
        EXPECT_EQ(members.describe(), c.values);
        if (c.warning) {
            // This must stop the test when the count is wrong, because the next line reads the
            // first log entry.
            ASSERT_EQ(log.lines().size(), 1u) << log.joined();
            EXPECT_NE(log.lines()[0].find(c.warning), std::string::npos) << log.lines()[0];
        } else {
            // Holds for failing rows as well: a bad bool, a bad direction or a rectangle with
            // blanks is refused without a line in the log.
            EXPECT_TRUE(log.lines().empty()) << log.joined();
        }
    }
}

// Markers come from the world the arguments are read for, never from the one on screen.
TEST(ScriptArgs, MarkersComeFromTheScriptsOwnWorldOnly)
{
    ScriptArgsMarkerStage stage;
    // Puts the stage that does have "door" on screen, so the failure below can only come from the
    // argument list having no world of its own.
    setCurrentWorlds(&stage.world, &stage.world);
    Members members;
    ScriptArgs args = members.argsFor("location", "@door");
    LogCapture log;
    EXPECT_FALSE(parseScriptArgs(args)) << "no world named: no marker, whichever is shown";
    EXPECT_TRUE(log.contains("Marker door not found")) << log.joined();
    // With nothing on screen, the second read can find the marker only through the world it was
    // given. It also leaves no pointer to the local stage behind when the test ends.
    setCurrentWorlds(nullptr, nullptr);
    // A second set of slots is needed because argsFor() appends to those already there, and
    // describe() would print both.
    Members again;
    ScriptArgs second = again.argsFor("location", "@door", &stage.world);
    EXPECT_TRUE(parseScriptArgs(second));
    EXPECT_EQ(again.describe(), "(4,5)");
}

// The four expressions the tokenizer stands for, tried in order on the whole rest.
bool regexToken(std::string& rest, std::string& token)
{
    // The order matters, since the last expression also fits text that opens with a quote or
    // bracket. An unclosed quote fails the first one and falls through to it, so "open word with
    // only its opening quote is cut at the blank. Being static, the expressions are compiled once
    // and not again for every token.
    static const std::regex kExpressions[] = {
        std::regex("\\s*(\".*?\")(.*)"),
        std::regex("\\s*(\\[.*?\\])(.*)"),
        std::regex("\\s*(\\(.*?\\))(.*)"),
        std::regex("\\s*(\\S+)(.*)"),
    };
    for (const std::regex& expression : kExpressions) {
        std::smatch match;
        // The whole rest has to match, so a token can start only after leading blanks, not further
        // in. The lazy middle part stops at the nearest closing character: [a]b] gives [a] and
        // leaves b].
        if (std::regex_match(rest, match, expression)) {
            // The match refers to characters inside rest, so the token has to be copied out before
            // rest is overwritten.
            token = match[1];
            rest = match[2];
            return true;
        }
    }
    // Reached when the rest is empty or holds blanks only, as even the last expression needs one
    // other character.
    return false;
}

TEST(ScriptArgs, TokenizerCutsAsTheFourExpressions)
{
    // A fixed seed and plain remainders, with no library distribution, give the same texts on
    // every run and platform, so a failure can be repeated.
    std::mt19937 random(20261214);
    // The quote is listed twice to make it twice as likely as the others, which gives more closed
    // pairs. Line breaks are left out because the dot in these expressions does not match them;
    // the table above covers those.
    const std::string alphabet = " \t\"\"[]()a1,@#";
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = int(random() % 24);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        // The expressions shorten a copy of their own, while the tokenizer moves a view along
        // text, which must therefore stay unchanged for the whole round.
        std::string expectedRest = text;
        std::string_view rest = text;
        // Every token takes at least one character and a text has at most 23, so the break below
        // ends the loop well before 30 steps. The limit only stops a cut that makes no progress.
        for (int step = 0; step < 30; ++step) {
            std::string expected;
            std::string_view token;
            const bool want = regexToken(expectedRest, expected);
            ASSERT_EQ(nextScriptToken(rest, token), want) << "[" << text << "]";
            if (!want)
                break;
            ASSERT_EQ(std::string(token), expected) << "[" << text << "]";
            // Comparing the rest after every cut, leading blanks included, shows a difference at
            // the token that caused it and not at a later one.
            ASSERT_EQ(std::string(rest), expectedRest) << "[" << text << "]";
        }
    }
}

} // namespace
