// The texts the game ships, read from the generated data folder (KESTRUNE_DATA_DIR): both
// languages hold the same keys with non-empty texts and the same placeholders, and every key that
// the game asks for and that can be found without running it has a text: the script files' speech
// lines, the level objects' text keys (lore terminals, hint zones, characters' names, abilities,
// relics, doors' stage names), the world maps' titles, the relics, the stage banners, the music
// titles, the control labels and the keys the game's drawing code names in its sources. Every
// character of a language's texts has a glyph in the font the game draws that language with.
#include "characters/Ability.h"
#include "characters/CommandableActor.h"
#include "core/FileUtil.h"
#include "core/Serializable.h"
#include "core/Utf16.h"
#include "core/json/JsonNode.h"
#include "core/json/JsonReader.h"
#include "input/ControlButton.h"
#include "input/sound/MusicThemes.h"
#include "objects/GameObject.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/PropertyDescriptor.h"
#include "platform/EmbeddedResources.h"
#include "render/TextTable.h"
#include "render/TextTableFormat.h"
#include "support/ScratchStage.h"
#include "world/LevelFile.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

std::string dataFolder()
{
    const char* fromEnv = std::getenv("KESTRUNE_DATA_DIR");
    return fromEnv ? fromEnv : "../data";
}

// UTF-8 of the game's UTF-16 texts, for the regular expressions and the failure messages.
std::string utf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const char32_t point = nextCodePoint(text.data(), text.size(), i);
        if (point < 0x80) {
            out += char(point);
            continue;
        }
        const int tail = point < 0x800 ? 1 : point < 0x10000 ? 2 : 3;
        out += char(((0xFF00 >> (tail + 1)) & 0xFF) | (point >> (6 * tail)));
        for (int k = tail - 1; k >= 0; --k)
            out += char(0x80 | ((point >> (6 * k)) & 0x3F));
    }
    return out;
}

using Table = std::map<std::string, std::u16string>;

// A compiled table's entries by key, texts in UTF-8.
Table readTable(const std::string& path)
{
    Table table;
    const auto bytes = readWholeFile(path);
    EXPECT_TRUE(bytes) << path << " cannot be read";
    if (bytes)
        for (const TextEntry& entry : parseCompiledText(*bytes))
            table[entry.key] = entry.text;
    return table;
}

// The markers a translation must carry over unchanged: printf conversions, braced names and the
// text table's own name tokens (^P ^R ^p ^r and the name-pair tokens).
std::multiset<std::string> placeholdersOf(const std::string& text)
{
    static const std::regex marker(R"(%[-+ 0#]*[0-9]*(\.[0-9]+)?[a-zA-Z%]|\{[^{}]*\}|\^[PRpr]|\^B.[FL][0-9][0-9])");
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), marker); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

std::string joined(const std::set<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += "\n  " + line;
    return out;
}

// Keys asked for, each with where it was found.
class Wanted
{
public:
    void add(const std::string& key, const std::string& where) { keys.emplace(key, where); }
    // "key (where)" for every wanted key the table lacks or holds empty.
    std::set<std::string> missingFrom(const Table& table) const
    {
        std::set<std::string> missing;
        for (const auto& [key, where] : keys)
            if (const auto found = table.find(key); found == table.end() || found->second.empty())
                missing.insert("\"" + key + "\" (" + where + ")");
        return missing;
    }
    size_t size() const { return keys.size(); }

private:
    std::multimap<std::string, std::string> keys;
};

// The speech lines of the script files: every quoted string of a speech command.
void addScriptKeys(const std::string& folder, Wanted& wanted)
{
    static const std::regex speech(R"(^\s*(SpeakActor|SpeakSequenceActor|SpeakRival)\b)");
    static const std::regex quoted("\"([^\"]*)\"");
    for (const std::string& file : listFolderSorted(folder, ".txt")) {
        const auto bytes = readWholeFile(folder + "/" + file);
        ASSERT_TRUE(bytes) << file;
        const std::string text(bytes->begin(), bytes->end());
        size_t start = 0;
        for (int line = 1; start < text.size(); ++line) {
            const size_t end = std::min(text.find('\n', start), text.size());
            const std::string row = text.substr(start, end - start);
            start = end + 1;
            if (!std::regex_search(row, speech))
                continue;
            for (auto it = std::sregex_iterator(row.begin(), row.end(), quoted); it != std::sregex_iterator(); ++it)
                wanted.add((*it)[1].str(), "scripts/" + file + ":" + std::to_string(line));
        }
    }
}

std::string textRow(std::vector<PropertyDescriptor>& rows, const char* label)
{
    const PropertyDescriptor* row = findProperty(rows, label);
    return row && row->kind == PropString ? *static_cast<std::string*>(row->target) : std::string();
}

// The text keys the objects of every level file hold or name.
void addLevelKeys(const std::string& folder, Wanted& wanted)
{
    const ObjectTypeRegistry& registry = ObjectTypeRegistry::instance();
    const std::vector<std::string> files = listFolderSorted(folder, ".dat");
    ASSERT_FALSE(files.empty()) << folder;
    for (const std::string& file : files) {
        const std::string stage = file.substr(0, file.size() - 4);
        wanted.add(stage + " name", "the banner of levels/" + file);
        const auto bytes = readWholeFile(folder + "/" + file);
        ASSERT_TRUE(bytes) << file;
        const auto layout = readLevelLayout(*bytes, file);
        ASSERT_TRUE(layout && layout->chunk) << file;
        for (const ObjectRecordView& record : layout->chunk->records) {
            const ObjectFactory factory = registry.factoryOf(record.kind);
            if (!factory)
                continue;
            const std::shared_ptr<Objects::GameObject> object = factory(scratchStage(), record.col, record.row);
            deserializeFields(*object, record.blob);
            const std::string kind = ObjectTypeRegistry::nameOf(record.kind);
            const std::string where = "levels/" + file + ", " + kind + " at (" + std::to_string(record.col) + ", "
                + std::to_string(record.row) + ")";
            std::vector<PropertyDescriptor> rows = object->editorProperties();
            const auto addRow = [&](const char* label, const std::string& prefix, const std::string& suffix) {
                if (const std::string value = textRow(rows, label); !value.empty())
                    wanted.add(prefix + value + suffix, where + ", \"" + label + "\"");
            };
            if (kind == "lore") {
                addRow("Head Tag", "", "");
                addRow("Body Tag", "", "");
            } else if (kind == "hint_zone") {
                addRow("Script", "", "");
            } else if (kind == "ability_container") {
                addRow("Ability Name", "", "");
            } else if (kind == "relic") {
                addRow("Relic", "relic name ", "");
                addRow("Relic", "relic desc ", "");
            } else if (kind == "portal_door") {
                addRow("Level", "", " name");
            }
            if (const PropertyDescriptor* relic = findProperty(rows, "RelicID"); relic && relic->kind == PropInt32)
                if (const int32_t number = *static_cast<int32_t*>(relic->target); number > 0)
                    wanted.add("relic " + std::to_string(number), where + ", \"RelicID\"");
            if (auto* actor = dynamic_cast<CommandableActor*>(object.get())) {
                std::string nameKey;
                actor->getNameKey(nameKey);
                wanted.add(nameKey, where + ", the speaker's name");
            }
        }
    }
}

JsonNode readJson(const std::string& path)
{
    JsonNode root;
    const auto bytes = readWholeFile(path);
    EXPECT_TRUE(bytes) << path;
    if (bytes) {
        const std::string text(bytes->begin(), bytes->end());
        EXPECT_TRUE(tryParseJson(text, path, root)) << path;
    }
    return root;
}

void addDefinitionKeys(const std::string& data, Wanted& wanted)
{
    for (const std::string& file : listFolderSorted(data + "/worldmap", ".json")) {
        const JsonNode root = readJson(data + "/worldmap/" + file);
        if (const JsonNode* name = root.find("name")) {
            wanted.add(name->asString(), "the title of worldmap/" + file);
            wanted.add(name->asString() + " dest", "the labels of worldmap/" + file);
        }
    }
    for (const std::string& file : listFolderSorted(data + "/objdefs/relics", ".json")) {
        const JsonNode root = readJson(data + "/objdefs/relics/" + file);
        for (const JsonNode& relic : root) {
            wanted.add("relic name " + std::string(relic.name()), "objdefs/relics/" + file);
            wanted.add("relic desc " + std::string(relic.name()), "objdefs/relics/" + file);
        }
    }
    for (const auto& [hash, info] : AbilityRegistry::instance().entries())
        wanted.add(info.name, "the ability's item notice");
    wanted.add(AbilityRegistry::kInvalidName, "the item notice of an unknown ability");
    for (const auto& [number, event] : musicThemeEvents())
        wanted.add(event + "_name", "the banner's music title");
    for (const char* label : controlActionLabels)
        wanted.add(label, "the controls page");
}

// The keys the game's drawing code names as literals: in every source file that draws through the
// text table, a string literal of lower-case words separated by blanks (the form of every key)
// outside a log line. Single-word keys and keys built at run time are found by the other sources.
void addSourceKeys(const std::string& sourceRoot, Wanted& wanted)
{
    static const std::regex drawsText(R"(textTable\(\)|drawMenuText|drawKey\(|drawTitle\(|drawCentredRow\()");
    static const std::regex key(R"("([a-z][a-z0-9_']*( [a-z0-9_']+)+)\")");
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceRoot + "/src")) {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file() || (!path.ends_with(".cpp") && !path.ends_with(".h")))
            continue;
        const auto bytes = readWholeFile(path);
        ASSERT_TRUE(bytes) << path;
        const std::string text(bytes->begin(), bytes->end());
        if (!std::regex_search(text, drawsText) || path.find("/render/TextTable") != std::string::npos)
            continue;
        ++files;
        size_t start = 0;
        for (int line = 1; start < text.size(); ++line) {
            const size_t end = std::min(text.find('\n', start), text.size());
            const std::string row = text.substr(start, end - start);
            start = end + 1;
            if (row.find("log") != std::string::npos || row.find("//") != std::string::npos)
                continue;
            for (auto it = std::sregex_iterator(row.begin(), row.end(), key); it != std::sregex_iterator(); ++it)
                wanted.add((*it)[1].str(), path.substr(sourceRoot.size() + 1) + ":" + std::to_string(line));
        }
    }
    EXPECT_GT(files, size_t(10)) << "the drawing code was not found under " << sourceRoot;
}

// One of the faces embedded in the game, opened with FreeType itself.
class EmbeddedFace
{
public:
    explicit EmbeddedFace(const char* resource)
        : bytes(findRawResource(resource))
    {
        EXPECT_FALSE(bytes.empty()) << resource;
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
        EXPECT_EQ(FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face), 0) << resource;
    }
    ~EmbeddedFace() { FT_Done_FreeType(library); }
    EmbeddedFace(const EmbeddedFace&) = delete;
    EmbeddedFace& operator=(const EmbeddedFace&) = delete;
    bool has(char32_t point) const { return face && FT_Get_Char_Index(face, point) != 0; }

private:
    std::span<const uint8_t> bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

class GameTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        english = readTable(TextTable(data).tablePath(kLanguageEnglish));
        japanese = readTable(TextTable(data).tablePath(kLanguageJapanese));
        ASSERT_FALSE(english.empty());
    }

    const std::string data = dataFolder();
    Table english;
    Table japanese;
};

TEST_F(GameTexts, EveryKeyHasATextInBothLanguagesWithTheSamePlaceholders)
{
    std::set<std::string> noJapanese, noEnglish, placeholders;
    for (const auto& [key, text] : english) {
        const auto found = japanese.find(key);
        if (found == japanese.end() || found->second.empty())
            noJapanese.insert(key);
        else if (placeholdersOf(utf8(text)) != placeholdersOf(utf8(found->second)))
            placeholders.insert(key + ": \"" + utf8(text) + "\" / \"" + utf8(found->second) + "\"");
    }
    for (const auto& [key, text] : japanese) {
        const auto found = english.find(key);
        if (found == english.end() || found->second.empty())
            noEnglish.insert(key);
    }
    EXPECT_TRUE(noJapanese.empty()) << "keys without a Japanese text:" << joined(noJapanese);
    EXPECT_TRUE(noEnglish.empty()) << "keys without an English text:" << joined(noEnglish);
    EXPECT_TRUE(placeholders.empty()) << "keys whose placeholders differ between the languages:"
                                      << joined(placeholders);
}

TEST_F(GameTexts, EveryKeyTheGameAsksForHasATextInBothLanguages)
{
    Wanted wanted;
    addScriptKeys(data + "/scripts", wanted);
    addLevelKeys(data + "/levels", wanted);
    addDefinitionKeys(data, wanted);
    const char* sourceRoot = std::getenv("KESTRUNE_SOURCE_DIR");
    ASSERT_NE(sourceRoot, nullptr);
    addSourceKeys(sourceRoot, wanted);
    EXPECT_GT(wanted.size(), size_t(100));

    EXPECT_TRUE(wanted.missingFrom(english).empty())
        << "keys without an English text:" << joined(wanted.missingFrom(english));
    EXPECT_TRUE(wanted.missingFrom(japanese).empty())
        << "keys without a Japanese text:" << joined(wanted.missingFrom(japanese));
}

// English draws with the English face; Japanese with the Japanese face, falling back to the
// English one for a character the Japanese face lacks.
TEST_F(GameTexts, EveryCharacterHasAGlyphInTheFontOfItsLanguage)
{
    const EmbeddedFace englishFace("DYNAFONT_EN"), japaneseFace("DYNAFONT_JP");
    const auto lacking = [](const Table& table, const auto& drawable) {
        std::set<std::string> keys;
        for (const auto& [key, text] : table)
            for (size_t i = 0; i < text.size();)
                if (const char32_t point = nextCodePoint(text.data(), text.size(), i);
                    point != U'\n' && !drawable(point)) {
                    char code[16];
                    std::snprintf(code, sizeof code, "U+%04X", unsigned(point));
                    keys.insert(key + ": " + code);
                }
        return keys;
    };
    const std::set<std::string> english = lacking(this->english, [&](char32_t p) { return englishFace.has(p); });
    const std::set<std::string> japanese
        = lacking(this->japanese, [&](char32_t p) { return japaneseFace.has(p) || englishFace.has(p); });
    EXPECT_TRUE(english.empty()) << "characters the English font cannot draw:" << joined(english);
    EXPECT_TRUE(japanese.empty()) << "characters the Japanese font cannot draw:" << joined(japanese);
}

TEST(GameTextPlaceholders, MarkersAreFoundAndCompared)
{
    using Set = std::multiset<std::string>;
    EXPECT_EQ(placeholdersOf("%d of %s, 100%%"), (Set {"%d", "%s", "%%"}));
    EXPECT_EQ(placeholdersOf("{name} met ^P and ^r"), (Set {"{name}", "^P", "^r"}));
    EXPECT_EQ(placeholdersOf("^BxF01 ^BxL01"), (Set {"^BxF01", "^BxL01"}));
    EXPECT_EQ(placeholdersOf("%5.2f"), (Set {"%5.2f"}));
    EXPECT_TRUE(placeholdersOf("Gems taken! 3/4 ^ {").empty());
    EXPECT_NE(placeholdersOf("%d/%d"), placeholdersOf("%d"));
}

} // namespace
