/*
 * Keeps one language's texts in a map from key hash to entry and passes them to the font renderer.
 * An update either recompiles the English sources and loads English, or loads a requested language
 * if there is one. A load replaces the entries, sets the font, caches the glyphs and then expands
 * the '^' tokens in place, using the save game's stamp and character flag. The draw and measure
 * calls look texts up afterwards, and those that take a hash can add empty entries to the same
 * map.
 */
#include "render/TextTable.h"

#include "core/FatalError.h"
#include "core/FileUtil.h"
#include "core/GameRandom.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "core/SaveGame.h"
#include "core/Utf16.h"
#include "render/FreetypeRenderer.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <optional>
#include <vector>

template <> TextTable& Current<TextTable>::standIn()
{
    static TextTable unowned;
    return unowned;
}

void watchTextSources() { textTable().watchSources(); }
bool pollTextSources() { return textTable().pollSources(); }

namespace {

const char* languageName(int language) { return language == kLanguageJapanese ? "Japanese" : "English"; }

bool isDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// A name-pair token ('^' 'B', any unit, 'F' or 'L', two digits): which name, and the pair's number.
struct PairToken
{
    bool first = false;
    int number = 0;
};

} // namespace

TextTable::TextTable(std::string folder, FreetypeRenderer* fonts)
    : folder_(std::move(folder))
    , fonts_(fonts)
{
}

FreetypeRenderer& TextTable::fonts() const { return fonts_ ? *fonts_ : fontRenderer(); }

std::string TextTable::tablePath(int language) const
{
    return folder_ + (language == kLanguageJapanese ? "/text/jp.bin" : "/text/en.bin");
}

void TextTable::update()
{
    // Before the first load the watch is not polled, since the sources are compiled anyway. The
    // result of the compile is not needed: without a source folder the existing English table is
    // loaded as it stands.
    if (loaded_ == kLanguageNone || pollSources()) {
        compileSources();
        load(kLanguageEnglish);
        return;
    }
    if (requested_ != kLanguageNone)
        load(requested_);
}

void TextTable::reloadLanguage()
{
    // A request already pending is kept, so a language chosen just before a hero change is not
    // overwritten by the one still loaded.
    if (requested_ == kLanguageNone)
        requested_ = loaded_ == kLanguageJapanese ? kLanguageJapanese : kLanguageEnglish;
}

bool TextTable::load(int language)
{
    // Cleared before the file is read, so a table that cannot be read is tried once per request
    // and not again on every update.
    requested_ = kLanguageNone;
    language = language == kLanguageJapanese ? kLanguageJapanese : kLanguageEnglish;
    const std::string path = tablePath(language);
    const std::optional<Bytes> bytes = readWholeFile(path, kMaxTableBytes);
    bool complete = true;
    if (bytes) {
        std::vector<TextEntry> parsed = parseCompiledText(*bytes, &complete);
        entries_.clear();
        // A key that occurs twice keeps its last text, which is how a later source file overrides
        // an earlier one. The key is still whole when it is hashed: std::move only casts, and the
        // move itself happens in the assignment.
        for (TextEntry& entry : parsed)
            entries_[NameHash(entry.key).value] = std::move(entry);
        if (!complete)
            logWarning("\"" + path + "\": the last entry runs past the end of the file and is left out");
    } else if (loaded_ != kLanguageNone) {
        // Returning here leaves the entries, the font and loaded_ as they were, so the three still
        // agree.
        logWarning("\"" + path + "\" cannot be read; the texts stay in " + languageName(loaded_));
        return false;
    } else {
        logWarning("\"" + path + "\" cannot be read; every text shows as its key");
        // Counts as English even if Japanese was asked for. loaded_ thus leaves kLanguageNone, and
        // update does not compile and load again on each frame.
        language = kLanguageEnglish;
        entries_.clear();
    }
    // The font is set before the glyphs are cached. Caching ahead of the substitutions still
    // covers the expanded texts, because the names and pronouns put into them are copied from
    // entries of this same table.
    fonts().setFont(language);
    precacheGlyphs();
    loaded_ = language;
    applySubstitutions();
    return bytes.has_value();
}

void TextTable::precacheGlyphs()
{
    // One bit per code point; the walk below skips empty words, so a table costs its characters.
    std::vector<uint64_t> seen(0x110000 / 64, 0);
    for (const auto& [hash, entry] : entries_) {
        const std::u16string& text = entry.text;
        // There is no step in the loop header: nextCodePoint moves i on, by two units for a
        // surrogate pair.
        for (size_t i = 0; i < text.size();) {
            const char32_t codePoint = nextCodePoint(text.data(), text.size(), i);
            seen[codePoint / 64] |= uint64_t(1) << (codePoint % 64);
        }
    }
    // bits &= bits - 1 clears the lowest set bit, so each pass yields one code point in ascending
    // order: bit 1 of word 1 is 65, 'A'. Code point 0 is left out.
    std::u16string all;
    for (size_t word = 0; word < seen.size(); ++word)
        for (uint64_t bits = seen[word]; bits != 0; bits &= bits - 1)
            if (const char32_t codePoint = char32_t(word * 64 + size_t(std::countr_zero(bits))); codePoint != 0)
                appendUtf16(all, codePoint);
    if (!all.empty())
        fonts().cacheGlyphs(all.data(), unsigned(all.size()));
}

bool TextTable::compileSources() { return compileTextFolder(sourceFolder(), tablePath(kLanguageEnglish)); }

void TextTable::applySubstitutions()
{
    // One save slot always draws the same names, from a stream of their own: a table reloads in
    // the middle of play (a language or hero change), where reseeding the game's stream would
    // change what a replay of the stage draws.
    GameRandomStream names;
    names.seed(uint32_t(saveGame().headerStamp()));

    // Returns a copy, so the hero names and pronouns taken below stay as loaded while the loop
    // rewrites the entries they came from. A missing key gives an empty text, and its token is
    // then simply removed.
    auto textOf = [this](uint32_t hash) {
        const auto found = entries_.find(hash);
        return found != entries_.end() ? found->second.text : std::u16string();
    };
    std::vector<std::pair<uint32_t, uint32_t>> pool;
    // The numbering must have no gaps: with bf1, bl1, bf2, bl2 and bf4 but no bf3, the pool holds
    // two pairs.
    for (int n = 1;; ++n) {
        const uint32_t first = NameHash("bf" + std::to_string(n)).value;
        const uint32_t last = NameHash("bl" + std::to_string(n)).value;
        if (!hasKey(first) || !hasKey(last))
            break;
        pool.emplace_back(first, last);
    }

    // The story flag "$character" (which hero the player is), read from the save game itself:
    // the named-flag functions live in the scripting layer above this one.
    const bool swapped = saveGame().getFlag("character") != 0;
    const std::u16string fredName = textOf(NameHash("fred name").value);
    const std::u16string hildiName = textOf(NameHash("hildi name").value);
    const std::u16string fredPronoun = textOf(NameHash("fred pronoun").value);
    const std::u16string hildiPronoun = textOf(NameHash("hildi pronoun").value);
    const std::u16string& playerName = swapped ? hildiName : fredName;
    const std::u16string& otherName = swapped ? fredName : hildiName;
    const std::u16string& playerPronoun = swapped ? hildiPronoun : fredPronoun;
    const std::u16string& otherPronoun = swapped ? fredPronoun : hildiPronoun;

    // Each number, the first time it is met, takes a pair out of the pool for good.
    std::map<int, std::pair<std::u16string, std::u16string>> pairs;
    bool warnedPool = false;
    size_t grown = 0;
    bool stopped = false;

    // The map is walked in ascending hash order, so the same table and the same stamp meet the
    // tokens in the same order and draw the same names.
    for (auto& [hash, entry] : entries_) {
        if (stopped)
            break;
        std::u16string& text = entry.text;
        int budget = kMaxSubstitutionsPerText;
        size_t i = 0;
        while (!stopped && i + 1 < text.size()) {
            if (text[i] != u'^') {
                ++i;
                continue;
            }
            if (budget == 0) {
                logWarning("text \"" + entry.key + "\": more than " + std::to_string(kMaxSubstitutionsPerText)
                    + " substitutions; the rest is left as it stands");
                break;
            }
            // Replacing '^P' by a five-unit name adds 3 to grown; a shorter replacement gives
            // nothing back. The replacement that passes the limit is still made, and the scan of
            // all texts ends after it.
            auto replace = [&](size_t length, const std::u16string& with) {
                text.replace(i, length, with);
                --budget;
                grown += with.size() > length ? with.size() - length : 0;
                if (grown > kMaxSubstitutionGrowth) {
                    logWarning("The text table's substitutions add more than " + std::to_string(kMaxSubstitutionGrowth)
                        + " characters; the remaining tokens are left as they stand");
                    stopped = true;
                }
            };
            switch (text[i + 1]) {
            case u'P':
                // i stays where it is, so the inserted name is scanned too and tokens inside it
                // are expanded. The budget is what ends this for a name that contains itself.
                replace(2, playerName);
                break;
            case u'R':
                replace(2, otherName);
                break;
            case u'p':
                replace(2, playerPronoun);
                i += 2;
                break;
            case u'r':
                replace(2, otherPronoun);
                i += 2;
                break;
            case u'B': {
                if (i + 3 < text.size() && text[i + 3] != u'F' && text[i + 3] != u'L') {
                    i += 4;
                    break;
                }
                // The length test comes first and guards the two digit reads. A token that is cut
                // short or has no two digits stays in the text.
                if (i + 6 > text.size() || !isDigit(text[i + 4]) || !isDigit(text[i + 5])) {
                    i += 2;
                    break;
                }
                // "^BxL12" asks for the last name of pair 12 and "^BxF12" for its first name; the
                // unit after 'B' is not looked at.
                const PairToken token {text[i + 3] == u'F', 10 * (text[i + 4] - u'0') + (text[i + 5] - u'0')};
                auto bound = pairs.find(token.number);
                if (bound == pairs.end()) {
                    // Numbers that already have a pair still expand; only a new number finds the
                    // pool empty.
                    if (pool.empty()) {
                        if (!warnedPool)
                            logWarning("The text table has too few name pairs (keys bf1, bl1, ...) for its "
                                       "name tokens; the rest are left as they stand");
                        warnedPool = true;
                        i += 6;
                        break;
                    }
                    // A draw of 12 with five pairs left takes index 2. Both names are copied into
                    // pairs before the erase, so later tokens with this number, in any text, get
                    // the same person.
                    const size_t pick = size_t(names.next()) % pool.size();
                    bound = pairs.emplace(token.number, std::pair {textOf(pool[pick].first), textOf(pool[pick].second)})
                                .first;
                    pool.erase(pool.begin() + ptrdiff_t(pick));
                }
                replace(6, token.first ? bound->second.first : bound->second.second);
                i += 1;
                break;
            }
            default:
                // Skips the '^' together with the unit after it, so "^^P" is left as written and
                // its second '^' does not start a token.
                i += 2;
                break;
            }
        }
    }
}

void TextTable::getText(uint32_t keyHash, const char16_t** text, int* length)
{
    // operator[] adds the missing entry, so hasKey is true for it from then on and drawByKey draws
    // its empty text, not the red key, until a load replaces the entries. Adding to a std::map
    // moves no other entry, so pointers handed out earlier stay good.
    const std::u16string& found = entries_[keyHash].text;
    if (text)
        *text = found.c_str();
    if (length)
        *length = int(std::min<size_t>(found.size(), INT32_MAX));
}

std::string TextTable::keyOf(uint32_t keyHash) const
{
    const auto found = entries_.find(keyHash);
    return found != entries_.end() ? found->second.key : std::string();
}

TextBounds* TextTable::drawByKey(TextBounds* out, float x, float y, const char* key, const TextStyle* style)
{
    const auto found = entries_.find(NameHash(key).value);
    if (found != entries_.end()) {
        const std::u16string& text = found->second.text;
        return fonts().layoutDraw(out, x, y, text.c_str(), int(text.size()), style);
    }
    // Works on a copy, so the caller's style keeps its colour while its scale, alignment and
    // passes still apply.
    TextStyle red = style ? *style : TextStyle {};
    red.colour = kMissingKeyColour;
    return fonts().drawString(out, x, y, key ? key : "", &red);
}

TextBounds* TextTable::drawByHash(TextBounds* out, float x, float y, uint32_t keyHash, const TextStyle* style)
{
    return drawPrefixByHash(out, x, y, keyHash, -1, style);
}

TextBounds* TextTable::drawPrefixByHash(
    TextBounds* out, float x, float y, uint32_t keyHash, int maxChars, const TextStyle* style)
{
    const char16_t* text = nullptr;
    int length = 0;
    getText(keyHash, &text, &length);
    // maxChars counts UTF-16 units: 3 on a text of 10 units passes 3, and 20 passes 10.
    return fonts().layoutDraw(out, x, y, text, maxChars < 0 ? length : std::min(length, maxChars), style);
}

TextBounds* TextTable::measureByHash(TextBounds* out, float x, float y, uint32_t keyHash, const TextStyle* style)
{
    const char16_t* text = nullptr;
    int length = 0;
    getText(keyHash, &text, &length);
    return fonts().measure(out, x, y, text, length, style);
}

TextBounds* TextTable::measureByKey(TextBounds* out, float x, float y, const char* key, const TextStyle* style)
{
    const auto found = entries_.find(NameHash(key).value);
    if (found != entries_.end()) {
        const std::u16string& text = found->second.text;
        return fonts().measure(out, x, y, text.c_str(), int(text.size()), style);
    }
    // measure takes UTF-16, so the key's bytes are widened first.
    std::u16string wide;
    fonts().toWide(wide, key ? key : "");
    return fonts().measure(out, x, y, wide.c_str(), int(wide.size()), style);
}

void TextTable::watchSources()
{
    const std::string folder = folder_ + "/text/en";
    std::error_code error;
    // A missing folder is no error: no watch is armed and pollSources keeps answering false. The
    // error_code overload reports a failed query as false where the other would throw.
    if (!std::filesystem::is_directory(folder, error))
        return;
    watcher_.emplace();
    if (!watcher_->arm(folder))
        fatalError("The text folder \"" + folder + "\" cannot be watched for changes");
}

bool TextTable::pollSources()
{
    if (!isWatchingSources())
        return false;
    switch (watcher_->poll()) {
    case DirectoryWatcher::Poll::Changed:
        return true;
    case DirectoryWatcher::Poll::Failed:
        logWarning("The change watch on the text folder failed; edits are no longer picked up");
        // Dropping the watcher makes isWatchingSources false, so the warning is logged once and
        // not at every poll.
        watcher_.reset();
        return false;
    case DirectoryWatcher::Poll::Quiet:
        break;
    }
    return false;
}
