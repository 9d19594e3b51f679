// The text table on a game folder of its own: compiling and loading, language requests, the change
// watch, the draw calls through a real font renderer into the recording sprite render, and the
// substitution pass as a table of texts.
#include "render/TextTable.h"

#include "core/FileUtil.h"
#include "core/GameRandom.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "render/FTRInternal.h"
#include "support/LogCapture.h"
#include "support/RecordingSpriteRender.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

namespace {

// A UTF-8 source with its byte-order mark.
std::string utf8Source(const std::string& text) { return "\xEF\xBB\xBF" + text; }

// Runs a text table on a temporary folder: sources under text/en are compiled into text/en.bin,
// loaded, and read back by the hash of their key. Language requests and source changes take effect
// in update(), while recompile() goes straight through compileSources() and load(). Names and
// pronouns are put into the texts during a load, following the "character" flag of the save game,
// so a test sets the flag first and loads afterwards. Draw calls pass through the fixture's font
// renderer into a recording sprite render, where the tests count quads and compare colours.
std::string utf16Source(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) {
        out.push_back(char(c & 0xFF));
        out.push_back(char(c >> 8));
    }
    return out;
}

// The test framework builds a new fixture for each test, so folder, table and recorded sprites
// start empty. The save game and the game's random stream are reached through global functions
// instead and are not members here.
class TextTableTest : public ::testing::Test
{
protected:
    // The byte-order mark added here matters: a source without one is decoded as UTF-16LE, which
    // would turn plain UTF-8 text into unrelated characters.
    void source(const std::string& name, const std::string& utf8) { temp.write("text/en/" + name, utf8Source(utf8)); }
    // The text of `key` in the loaded table (added empty when missing).
    std::u16string text(const char* key)
    {
        // The units are copied into a string of its own, so a result can still be compared after
        // the table has been loaded again. Since a lookup adds a missing key, it can also change
        // size().
        const char16_t* units = nullptr;
        int length = 0;
        table.getText(NameHash(key).value, &units, &length);
        return std::u16string(units, size_t(length));
    }
    // "text/jp.bin" compiled from source characters.
    void japaneseTable(const std::u16string& characters)
    {
        // Goes round the source compiler, which produces the English table, and writes the scanned
        // entries straight to the file that a Japanese request loads. Callers write an English
        // source first, so the text folder is there by then.
        std::vector<TextEntry> list;
        scanTextEntries(characters, list, "jp");
        ASSERT_TRUE(writeCompiledText(temp.file("text/jp.bin").c_str(), list));
    }
    // Replaces the loaded texts at once, without a request or an update(). Loading again is what
    // brings the tokens back for a new substitution, because the previous load has already
    // replaced them in its texts.
    void recompile()
    {
        ASSERT_TRUE(table.compileSources());
        ASSERT_TRUE(table.load(kLanguageEnglish));
    }

    // The order of these members matters: the table is built from the folder's path and the fonts,
    // and the fonts from the sprite render. Members are built from top to bottom and destroyed in
    // reverse, so what is pointed to outlives what points to it.
    TempFolder temp;
    RecordingSpriteRender sprites;
    FTRInternal fonts {FTRInternal::Targets {&sprites, nullptr}};
    TextTable table {temp.path(), &fonts};
    TextBounds bounds;
};

} // namespace

TEST_F(TextTableTest, TheFirstUpdateCompilesTheSourcesAndLoadsEnglish)
{
    // b.txt is written before a.txt on purpose: in order of creation "dup" would end as "later in
    // a", in order of name it ends as "from b".
    source("b.txt", "#dup\tfrom b\n#mgbclui\tsecond of a hash pair\n#multi\tone\n\ttwo\nthree\n\n");
    source("a.txt", "Free comment.\n#dup\tfrom a\n#ipigcnu\tfirst of a hash pair\n#dup\tlater in a\n");
    temp.write("text/en/.hidden.txt", utf8Source("#dup\thidden\n"));
    temp.write("text/en/notes.md", utf8Source("#dup\tnot a source\n"));
    // This source has no byte-order mark and is read as UTF-16LE, next to UTF-8 files in the same
    // folder; the encoding is chosen for each file.
    temp.write("text/en/jp.txt", utf16Source(u"#jp word\t\u65E5\u672C"));
    // The case rests on these two keys sharing a hash. If the hash function changes, another
    // colliding pair has to be found.
    ASSERT_EQ(NameHash("ipigcnu").value, NameHash("mgbclui").value);
    EXPECT_EQ(table.language(), kLanguageNone);

    table.update();
    EXPECT_EQ(table.language(), kLanguageEnglish);
    EXPECT_EQ(fonts.fontType(), kFontEnglish);
    EXPECT_TRUE(std::filesystem::exists(temp.file("text/en.bin")));
    EXPECT_EQ(text("dup"), u"from b") << "files in bytewise order, later entries win";
    EXPECT_EQ(table.keyOf(NameHash("ipigcnu").value), "mgbclui") << "the later of two keys with one hash";
    EXPECT_EQ(text("mgbclui"), u"second of a hash pair");
    EXPECT_EQ(text("multi"), u"one\ntwo\nthree\n");
    EXPECT_EQ(text("jp word"), u"\u65E5\u672C");
    // The four are "dup", "multi", "jp word" and one entry for the two colliding keys; the hidden
    // file and the .md file add nothing.
    EXPECT_EQ(table.size(), 4u);

    // Every character of every text was rasterised at load.
    for (char32_t c : {U'f', U'r', U'\u65E5', U'\u672C'})
        EXPECT_NE(fonts.cachedGlyph(fonts.glyphIndex(c)), nullptr) << unsigned(c);
    EXPECT_GT(fonts.pendingCount(), 0u);
}

TEST_F(TextTableTest, ReloadingKeepsTheLanguageShownAndRedoesTheNames)
{
    source("a.txt", "#fred name\tFred\n#hi\tHi ^P\n");
    japaneseTable(u"#fred name\t\u30D5\u30EC\u30C3\u30C9\n#hi\t^P\u3055\u3093");
    table.reloadLanguage();
    EXPECT_EQ(table.requestedLanguage(), kLanguageEnglish) << "English before any load";
    table.update();

    table.setLanguage(kLanguageJapanese);
    table.reloadLanguage();
    // Japanese has been requested but not loaded, so the language shown is still English. A reload
    // that asked for the shown language would overwrite the request.
    EXPECT_EQ(table.requestedLanguage(), kLanguageJapanese) << "a pending request stands";
    table.update();
    // With the flag at 1 the hero's name comes from "hildi name", which this table lacks, so ^P
    // turns into nothing and the rest of the text stays.
    saveGame().setFlag("character", 1);
    // The state still equals the seed after the load, which shows that nothing drew a number from
    // the game's stream in between.
    gameSrand(42);
    table.reloadLanguage();
    table.update();
    EXPECT_EQ(gameRandState(), 42u) << "a reload in the middle of play leaves the game's stream alone";
    EXPECT_EQ(table.language(), kLanguageJapanese);
    EXPECT_EQ(text("hi"), u"\u3055\u3093") << "the other hero has no name in this table";
    // Source and table files are unchanged from here on; the reload alone makes the new flag value
    // reach the texts.
    saveGame().setFlag("character", 0);
    table.reloadLanguage();
    table.update();
    EXPECT_EQ(table.language(), kLanguageJapanese);
    EXPECT_EQ(text("hi"), u"\u30D5\u30EC\u30C3\u30C9\u3055\u3093");
}

TEST_F(TextTableTest, RequestsAreLoadedAtTheNextUpdate)
{
    source("a.txt", "#greeting\tHello\n");
    japaneseTable(u"#greeting\t\u3053\u3093\u306B\u3061\u306F");
    table.update();

    table.setLanguage(kLanguageJapanese);
    EXPECT_EQ(table.language(), kLanguageEnglish) << "nothing happens before the update";
    table.update();
    EXPECT_EQ(table.language(), kLanguageJapanese);
    // A request is used up by the update that serves it, so later updates don't load the same
    // table again.
    EXPECT_EQ(table.requestedLanguage(), kLanguageNone);
    EXPECT_EQ(fonts.fontType(), kFontJapanese);
    EXPECT_EQ(text("greeting"), u"\u3053\u3093\u306B\u3061\u306F");

    // An unknown language number is mapped to English instead of being refused, so this also leads
    // back from Japanese.
    table.setLanguage(7);
    table.update();
    EXPECT_EQ(table.language(), kLanguageEnglish) << "anything but 2 is English";
    EXPECT_EQ(text("greeting"), u"Hello");
}

TEST_F(TextTableTest, AnUnreadableTableKeepsTheLanguageItHas)
{
    source("a.txt", "#greeting\tHello\n");
    table.update();
    const struct
    {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"missing", [] {}},
        {"a folder in its place", [&] { std::filesystem::create_directories(temp.file("text/jp.bin")); }},
        {"larger than any table",
            [&] {
                temp.write("text/jp.bin", "");
                // Extends the empty file to one byte past the limit without the test having to
                // build that many bytes. The file has to exist first, which is why it is written
                // empty above.
                std::filesystem::resize_file(temp.file("text/jp.bin"), TextTable::kMaxTableBytes + 1);
            }},
    };
    for (const auto& c : cases) {
        // Clears what the previous case left, be it a file, a folder or nothing at all, so that
        // make() starts from a free path.
        std::filesystem::remove_all(temp.file("text/jp.bin"));
        c.make();
        LogCapture log;
        table.setLanguage(kLanguageJapanese);
        table.update();
        EXPECT_EQ(table.language(), kLanguageEnglish) << c.what;
        // A failed load uses up the request just as a successful one does.
        EXPECT_EQ(table.requestedLanguage(), kLanguageNone) << c.what << ": the request is not retried every frame";
        EXPECT_EQ(text("greeting"), u"Hello") << c.what;
        EXPECT_EQ(fonts.fontType(), kFontEnglish) << c.what;
        EXPECT_TRUE(log.contains("text/jp.bin")) << c.what << ": " << log.joined();
    }
}

TEST_F(TextTableTest, WithNoTextsAtAllEveryKeyShowsItselfInRed)
{
    LogCapture log;
    table.update(); // no folder, no table
    // Unlike a failed Japanese request, which leaves the earlier table in place, a first load that
    // finds nothing still settles on English, with an empty table.
    EXPECT_EQ(table.language(), kLanguageEnglish);
    EXPECT_EQ(table.size(), 0u);
    EXPECT_TRUE(log.contains("text/en.bin"));
    EXPECT_FALSE(std::filesystem::exists(temp.file("text/en.bin"))) << "no folder, nothing compiled";

    // This style's own colour is black, so the colour check below can pass only if the missing-key
    // colour replaces it. Its centring puts part of the key to the left of x = 100.
    const TextStyle style = gTextStyleCentred;
    table.drawByKey(&bounds, 100, 50, "menu ctrl up", &style);
    const auto drawn = sprites.sprites();
    // Ten letters and two spaces: a space gets a quad as well.
    ASSERT_EQ(drawn.size(), 12u) << "one quad per character of the key";
    for (const auto& s : drawn)
        EXPECT_EQ(s.colour, TextTable::kMissingKeyColour);
    EXPECT_LT(bounds.left, 100) << "the style's alignment still applies";
    EXPECT_FALSE(table.hasKey(NameHash("menu ctrl up").value)) << "drawing by key adds nothing";
}

TEST_F(TextTableTest, AnEmptySourceFolderGivesAnEmptyTable)
{
    std::filesystem::create_directories(temp.file("text/en"));
    // An existing but empty folder still counts as a set of sources, so the old table is replaced
    // by an empty one. With no folder at all nothing is compiled.
    temp.write("text/en.bin", "stale");
    table.update();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(temp.read("text/en.bin"), "");
}

TEST_F(TextTableTest, DrawCallsUseTheTextOrNothing)
{
    // The tab before "#lines" ends the key "empty" and the '#' ends its text at once, which gives
    // an entry that exists but has no characters. The text of "lines" is "ab\ncd", as its closing
    // line feed is removed.
    source("a.txt", "#word\tAbcde\n#empty\t#lines\tab\ncd\n");
    table.update();
    const TextStyle style = gTextStyleLeft;

    table.drawByKey(&bounds, 10, 20, "word", &style);
    auto drawn = sprites.sprites();
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[0].colour, style.colour);
    EXPECT_TRUE(table.hasKey(NameHash("empty").value));

    struct Case
    {
        int maxChars;
        size_t quads;
    };
    // A count past the end is cut to the 5 characters of "Abcde", and -1 stands for the whole
    // text.
    for (const Case c : {Case {0, 0}, Case {2, 2}, Case {5, 5}, Case {100, 5}, Case {-1, 5}}) {
        sprites.reset();
        table.drawPrefixByHash(&bounds, 10, 20, NameHash("word").value, c.maxChars, &style);
        EXPECT_EQ(sprites.sprites().size(), c.quads) << c.maxChars;
    }
    // Drawing no characters must still fill in the bounds, with the same result as measuring an
    // empty text at that position. Otherwise the caller would keep the bounds of an earlier draw.
    TextBounds empty;
    fonts.measure(&empty, 10, 20, u"", 0, &style);
    sprites.reset();
    table.drawPrefixByHash(&bounds, 10, 20, NameHash("word").value, 0, &style);
    EXPECT_EQ(bounds, empty);

    TextBounds measured;
    sprites.reset();
    table.measureByHash(&measured, 10, 20, NameHash("lines").value, &style);
    // Measuring must leave no call of any kind in the recorder, not merely no quads.
    EXPECT_TRUE(sprites.calls.empty());
    table.drawByHash(&bounds, 10, 20, NameHash("lines").value, &style);
    EXPECT_EQ(bounds, measured);
    // Four quads for "ab\ncd": the line feed moves to the next line without one of its own.
    EXPECT_EQ(sprites.sprites().size(), 4u);

    // By key: a missing key measures as drawByKey shows it, the key itself, and stays missing.
    for (const char* key : {"lines", "not in the table"}) {
        sprites.reset();
        table.measureByKey(&measured, 10, 20, key, &style);
        EXPECT_TRUE(sprites.calls.empty()) << key;
        table.drawByKey(&bounds, 10, 20, key, &style);
        EXPECT_EQ(bounds, measured) << key;
        EXPECT_GT(measured.right - measured.left, 0.0f) << key;
    }
    EXPECT_FALSE(table.hasKey(NameHash("not in the table").value)) << "measuring by key adds nothing";

    sprites.reset();
    // A hash can't be turned back into the key's characters, so nothing can be shown here, whereas
    // drawByKey has the key at hand. The lookup also leaves an entry behind, so hasKey() changes
    // from false to true.
    const uint32_t missing = NameHash("no such key").value;
    table.drawByHash(&bounds, 10, 20, missing, &style);
    EXPECT_TRUE(sprites.sprites().empty());
    EXPECT_TRUE(table.hasKey(missing)) << "a missing key is added with an empty text";
    EXPECT_EQ(text("no such key"), u"");
}

TEST_F(TextTableTest, WritingASourceWhileJapaneseIsShownBringsFreshEnglishBack)
{
    source("a.txt", "#greeting\tHello\n");
    japaneseTable(u"#greeting\t\u3084\u3042");
    // The watch starts before the first update, which compiles the sources. The table is written
    // to text/, beside the watched sources, so the quiet update further down finds no change.
    table.watchSources();
    ASSERT_TRUE(table.isWatchingSources());
    table.update();
    table.setLanguage(kLanguageJapanese);
    table.update();
    ASSERT_EQ(table.language(), kLanguageJapanese);
    table.update();
    EXPECT_EQ(table.language(), kLanguageJapanese) << "quiet folder, nothing reloads";

    source("a.txt", "#greeting\tHello again\n");
    // Puts a request and a source change in front of the same update. The change wins: it loads
    // English and drops the request, so an edited text is shown at once.
    table.setLanguage(kLanguageJapanese);
    table.update();
    EXPECT_EQ(table.language(), kLanguageEnglish);
    EXPECT_EQ(table.requestedLanguage(), kLanguageNone) << "the pending request is dropped";
    EXPECT_EQ(text("greeting"), u"Hello again");
    // update() has already taken the change, and polling again must not report it a second time,
    // or each frame would compile again.
    EXPECT_FALSE(table.pollSources()) << "one change, reported once";
}

TEST_F(TextTableTest, NoWatchWithoutTheSourceFolder)
{
    // The temporary folder has no text/en here, and asking for a watch on it is harmless: the
    // table stays unwatched and polling reports no change.
    table.watchSources();
    EXPECT_FALSE(table.isWatchingSources());
    EXPECT_FALSE(table.pollSources());
}

TEST_F(TextTableTest, CompilingReplacesTheTableInsteadOfWritingIntoIt)
{
    // A second name for the old table's bytes, as a reader that has the file open sees them: a
    // compile that wrote into the old file would change them too, a half-written one would
    // leave them cut off.
    source("a.txt", "#greeting\tHello\n");
    ASSERT_TRUE(table.compileSources());
    const std::string before = temp.read("text/en.bin");
    std::filesystem::create_hard_link(temp.file("text/en.bin"), temp.file("text/reader.bin"));

    source("a.txt", "#greeting\tHello again\n");
    // The comparison below holds only if this compile gives the path a new file; the linked name
    // then keeps the old bytes, while a load through the path finds the new ones.
    ASSERT_TRUE(table.compileSources());
    EXPECT_EQ(temp.read("text/reader.bin"), before);
    ASSERT_TRUE(table.load(kLanguageEnglish));
    EXPECT_EQ(text("greeting"), u"Hello again");
}

TEST_F(TextTableTest, ACompiledTableThatCannotBeWrittenIsReported)
{
    source("a.txt", "#greeting\tHello\n");
    std::filesystem::create_directories(temp.file("text/en.bin")); // a folder where the file goes
    LogCapture log;
    EXPECT_FALSE(table.compileSources());
    EXPECT_TRUE(log.contains("text/en.bin")) << log.joined();
    // The two entries are the source folder "en" and the folder "en.bin" that blocks the write; a
    // third would be a leftover of the failed compile.
    const auto left = std::distance(std::filesystem::directory_iterator(temp.file("text")), {});
    EXPECT_EQ(left, 2) << "no temporary file stays behind";
}

namespace {

// Names, pronouns and three name pairs every substitution case shares.
const char* kPeople = "#fred name\tFred\n#hildi name\tHildi\n#fred pronoun\the\n#hildi pronoun\tshe\n"
                      "#bf1\tAnna\n#bl1\tAxe\n#bf2\tBeno\n#bl2\tBolt\n#bf3\tCora\n#bl3\tClay\n";

} // namespace

TEST_F(TextTableTest, NameAndPronounTokensFollowTheCharacterFlag)
{
    // ^P and ^p give the name and pronoun of the hero chosen by the flag, ^R and ^r those of the
    // other one. In "^^P" the first '^' takes the second with it, so the P that follows is plain
    // text.
    const struct
    {
        const char* source;
        std::u16string asFred;
        std::u16string asHildi;
    } cases[] = {
        {"^P met ^R.", u"Fred met Hildi.", u"Hildi met Fred."},
        {"^p and ^r", u"he and she", u"she and he"},
        {"^p^r", u"heshe", u"shehe"},
        {"Cost: 5^", u"Cost: 5^", u"Cost: 5^"},
        {"^Z ^^P", u"^Z ^^P", u"^Z ^^P"}, // any other unit after '^' is skipped with it
        {"^", u"^", u"^"},
    };
    for (const auto& c : cases) {
        source("people.txt", kPeople);
        // case.txt sorts before people.txt, yet its tokens find the names there, so substitution
        // has to wait until the entries of both files are in.
        source("case.txt", std::string("#case\t") + c.source + "\n");
        saveGame().setFlag("character", 0);
        recompile();
        EXPECT_EQ(text("case"), c.asFred) << c.source;
        saveGame().setFlag("character", 1);
        recompile();
        EXPECT_EQ(text("case"), c.asHildi) << c.source;
    }
}

TEST_F(TextTableTest, NamePairTokensDrawDistinctPairsOncePerNumber)
{
    source("people.txt", kPeople);
    // In a token such as ^BxF01, F asks for the first name and L for the last name of pair number
    // 01. The unit after ^B may be 'x' or '.', and both lead to the same pair. Q instead of F or
    // L, or a number without two digits, leaves the token as written.
    source("case.txt", "#one\t^BxF01 ^BxL01\n#two\t^B.F01 ^B.L01 and ^BxF02 ^BxL02\n#odd\t^BxQ01 ^BxF0x ^BxF0\n");
    recompile();
    const std::set<std::u16string> pairs {u"Anna Axe", u"Beno Bolt", u"Cora Clay"};
    const std::u16string one = text("one");
    // Which pair is drawn is left open, so the test asks only that first and last name belong
    // together: "Anna Bolt" would fail.
    EXPECT_TRUE(pairs.contains(one)) << std::string(one.begin(), one.end());
    const std::u16string two = text("two");
    const size_t and_ = two.find(u" and ");
    ASSERT_NE(and_, std::u16string::npos);
    EXPECT_EQ(two.substr(0, and_), one) << "the same number gives the same names";
    // The 5 is the length of u" and ", so this is the text behind it.
    const std::u16string other = two.substr(and_ + 5);
    EXPECT_TRUE(pairs.contains(other));
    EXPECT_NE(other, one) << "different numbers never share a pair";
    EXPECT_EQ(text("odd"), u"^BxQ01 ^BxF0x ^BxF0") << "malformed and cut-off tokens stay";

    // The load starts the draw afresh with a full pool, so the equal results below mean that the
    // choice is repeatable and not a matter of luck.
    recompile();
    EXPECT_EQ(text("one"), one) << "the same save gives the same names";
    EXPECT_EQ(text("two"), two);

    // A drawn pair leaves the pool: three numbers take the three pairs, a fourth finds none.
    LogCapture log;
    source("case.txt", "#four\t^BxF01,^BxF02,^BxF03,^BxF04\n");
    recompile();
    const std::u16string four = text("four");
    std::set<std::u16string> firstNames;
    // Cuts the text at its commas. At the last name find() gives npos, which makes substr() take
    // the rest and then ends the loop; the start value computed from npos is not used again.
    for (size_t start = 0, comma = 0; comma != std::u16string::npos; start = comma + 1) {
        comma = four.find(u',', start);
        firstNames.insert(four.substr(start, comma == std::u16string::npos ? comma : comma - start));
    }
    // A set, since the three names may come in any order. The fourth token has no pair left and
    // stays as it was written.
    EXPECT_EQ(firstNames, (std::set<std::u16string> {u"Anna", u"Beno", u"Cora", u"^BxF04"}))
        << std::string(four.begin(), four.end());
    EXPECT_TRUE(log.contains("too few name pairs")) << log.joined();
}

TEST_F(TextTableTest, SubstitutionNeverLoopsAndAnEmptyPoolLeavesTokens)
{
    LogCapture log;
    source("people.txt", "#fred name\t^P!\n#hildi name\tH\n#fred pronoun\txx^p\n");
    source("case.txt", "#loop\t^P\n#pronoun\t^p\n#pair\t^BxF01 ^BxL01\n");
    recompile();
    const std::u16string loop = text("loop");
    // Each step replaces the 2 units of "^P" with the 3 of "^P!", so the text grows by one: 2 at
    // the start plus the number of steps. This needs the flag at 0, since Hildi's name holds no
    // token and would end the chain after one step.
    EXPECT_EQ(loop.size(), size_t(TextTable::kMaxSubstitutionsPerText) + 2) << "^P, then one '!' per expansion";
    // "^p" becomes "xx^p", 2 units more for each step, hence twice the limit plus the first 2.
    EXPECT_EQ(text("pronoun").size(), 2 * size_t(TextTable::kMaxSubstitutionsPerText) + 2);
    EXPECT_EQ(text("pair"), u"^BxF01 ^BxL01") << "no bf1/bl1 keys: no pair to draw";
    EXPECT_TRUE(log.contains("substitutions")) << log.joined();
    EXPECT_TRUE(log.contains("name pairs")) << log.joined();

    // A long name that holds its own token stops at the table's growth limit.
    source("people.txt", "#fred name\t^P" + std::string(20000, 'x') + "\n");
    source("case.txt", "#big\t^P\n");
    recompile();
    // One step swaps 2 units for 20002. Both texts are added up because the limit covers the whole
    // table and the name holds the token as well; the second term leaves room for their own
    // lengths.
    EXPECT_LE(text("big").size() + text("fred name").size(), TextTable::kMaxSubstitutionGrowth + 2 * 20004);
    EXPECT_TRUE(log.contains("remaining tokens")) << log.joined();
}

TEST(DemoText, BothLanguagesHoldTheSameNonEmptyTextsAndNameEveryStage)
{
    // Without the variable the path is relative, so the test then depends on the folder it is
    // started from.
    const char* fromEnv = std::getenv("KESTRUNE_DATA_DIR");
    const std::string data = fromEnv ? fromEnv : "../data";
    std::set<std::string> keys[2];
    for (const int language : {kLanguageEnglish, kLanguageJapanese}) {
        // This table is never loaded and has no fonts; it serves to give the path of each
        // language's file, so the test follows the table's own naming.
        const std::string path = TextTable(data).tablePath(language);
        const auto bytes = readWholeFile(path);
        ASSERT_TRUE(bytes) << path;
        bool complete = false;
        for (const TextEntry& entry : parseCompiledText(*bytes, &complete)) {
            EXPECT_FALSE(entry.text.empty()) << path << ": " << entry.key;
            // The language numbers are 1 and 2, which makes them index 0 and 1 here. insert()
            // reports false for a key that is already in the set, and a repeated key would hide
            // the earlier text.
            EXPECT_TRUE(keys[language - 1].insert(entry.key).second) << path << ": " << entry.key << " twice";
        }
        // The entries read before a cut look valid on their own, so this flag is what tells a
        // truncated file from a whole one.
        EXPECT_TRUE(complete) << path;
    }
    // A key found in just one language would show as a missing text after switching to the other.
    EXPECT_EQ(keys[0], keys[1]);
    for (const char* key : {"fred name", "hildi name", "fred pronoun", "hildi pronoun", "bf1", "bl1", "menu ctrl up"})
        EXPECT_TRUE(keys[0].contains(key)) << key;
    // Every demo stage shows its name as the banner when it starts.
    const std::vector<std::string> stages = listFolderSorted(data + "/levels", ".dat");
    EXPECT_FALSE(stages.empty());
    // Drops the 4 characters of ".dat", so a stage file "x.dat" needs the key "x name".
    for (const std::string& file : stages)
        EXPECT_TRUE(keys[0].contains(file.substr(0, file.size() - 4) + " name")) << file;
}

TEST(TextStyle, GlobalStylesAndTheConstructorsArgumentOrder)
{
    // (align, colour, scale, outline, shadow, outline colour)
    const TextStyle style {kAlignRight, 0x11223344u, 2.0f, 1, 0, 0x55667788u};
    EXPECT_EQ(style.align, kAlignRight);
    EXPECT_EQ(style.colour, 0x11223344u);
    EXPECT_EQ(style.outlineColour, 0x55667788u);
    EXPECT_EQ(style.scale, 2.0f);
    EXPECT_EQ(style.outline, 1);
    EXPECT_EQ(style.shadow, 0);

    // The left style is white with a black outline colour, while the centred and right ones have
    // the two the other way round. A default style matches the left one in alignment but is black.
    EXPECT_EQ(gTextStyleLeft, (TextStyle {kAlignLeft, 0xFFFFFFFFu, 0.5f, 0, 0, 0xFF000000u}));
    EXPECT_EQ(gTextStyleCentred, (TextStyle {kAlignCentred, 0xFF000000u, 0.5f, 0, 0, 0xFFFFFFFFu}));
    EXPECT_EQ(gTextStyleRight, (TextStyle {kAlignRight, 0xFF000000u, 0.5f, 0, 0, 0xFFFFFFFFu}));
    EXPECT_EQ(TextStyle {}, (TextStyle {kAlignLeft, 0xFF000000u, 0.5f, 0, 0, 0xFFFFFFFFu})) << "the default style";
}
