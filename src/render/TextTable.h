#pragma once
// The texts of the current language by key (the NameHash of a key such as "rslt gems"): the
// compiled table of the language read from "text/en.bin" or "text/jp.bin" under the game folder,
// the English table compiled from the sources in "text/en/" at the first load and whenever a
// source is written, the tokens that name the playable characters expanded after every load, and
// the draw calls that put a text on screen through the font renderer. The game controller owns
// the game's table and installs it as `Current<TextTable>` (reached with textTable()); tests make
// their own on a folder of their own. GUI thread only.

#include "core/Current.h"
#include "platform/DirectoryWatcher.h"
#include "render/TextStyle.h"
#include "render/TextTableFormat.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class FreetypeRenderer;

// Language numbers.
constexpr int kLanguageNone = 0;
constexpr int kLanguageEnglish = 1;
constexpr int kLanguageJapanese = 2;

class TextTable
{
public:
    // The colour a missing key is drawn in by drawByKey.
    static constexpr uint32_t kMissingKeyColour = 0xFFFF4040u;
    // Replacements one text may take before the rest of it is left as it stands: a name that
    // holds its own token would otherwise expand for ever.
    static constexpr int kMaxSubstitutionsPerText = 256;
    // A compiled table holds the game's texts; a larger file is not one and is not read.
    static constexpr size_t kMaxTableBytes = size_t(64) << 20;
    // Characters the substitutions of one load may add in all, so names that hold many tokens
    // cannot blow a table up.
    static constexpr size_t kMaxSubstitutionGrowth = size_t(1) << 22;

    // `folder` is the game folder holding "text/"; null `fonts` means fontRenderer() at each call.
    explicit TextTable(std::string folder = ".", FreetypeRenderer* fonts = nullptr);

    // Requests a language (2 Japanese, anything else English) for the next update, which loads
    // it even when it is the loaded one.
    void setLanguage(int language) { requested_ = language; }
    // The loaded language: 0 before the first update, then 1 or 2.
    int language() const { return loaded_; }
    int requestedLanguage() const { return requested_; }
    // Requests the language being shown (the pending request, else the loaded language, English
    // before any load) for the next update: the substitutions are redone for a changed hero or
    // save slot while the player keeps the language chosen.
    void reloadLanguage();

    // Once per frame: compiles and loads English the first time and after every change in the
    // source folder (dropping a pending request), else loads a requested language.
    void update();
    // Reads the language's table and installs it: font, glyph pre-cache, substitutions. A table
    // that cannot be read keeps the loaded texts and language with a warning (the very first load
    // installs an empty English table instead); false then.
    bool load(int language);
    // Compiles every "*.txt" of "text/en/" (bytewise name order) into "text/en.bin", written
    // atomically; false when the folder is missing (the old table stays) or the write fails.
    bool compileSources();
    // Expands the name and pronoun tokens and the name-pair tokens in every text.
    void applySubstitutions();

    bool hasKey(uint32_t keyHash) const { return entries_.contains(keyHash); }
    // The entry's text and its length in units; a missing key is added with an empty text. The
    // pointer stays valid until the next load.
    void getText(uint32_t keyHash, const char16_t** text, int* length);
    // The entry's key as the table stores it, empty when missing.
    std::string keyOf(uint32_t keyHash) const;
    size_t size() const { return entries_.size(); }

    // The draw calls fill *out (not null) with the text's bounds and return it. drawByKey shows a
    // missing key as the key itself in kMissingKeyColour; the hash calls add a missing key with an
    // empty text and draw nothing.
    TextBounds* drawByKey(TextBounds* out, float x, float y, const char* key, const TextStyle* style);
    TextBounds* drawByHash(TextBounds* out, float x, float y, uint32_t keyHash, const TextStyle* style);
    // The first min(length, maxChars) units; all of the text when maxChars is negative.
    TextBounds* drawPrefixByHash(
        TextBounds* out, float x, float y, uint32_t keyHash, int maxChars, const TextStyle* style);
    // The bounds drawByHash would return; draws nothing.
    TextBounds* measureByHash(TextBounds* out, float x, float y, uint32_t keyHash, const TextStyle* style);
    // The bounds drawByKey would return (a missing key: the key itself); draws nothing and adds no
    // entry.
    TextBounds* measureByKey(TextBounds* out, float x, float y, const char* key, const TextStyle* style);

    // Arms the change watch on "text/en/" when that folder exists; a folder that exists but cannot
    // be watched ends the program.
    void watchSources();
    // True once per change of the source folder (never when no watch is armed).
    bool pollSources();
    bool isWatchingSources() const { return watcher_ && watcher_->armed(); }

    std::string sourceFolder() const { return folder_ + "/text/en/"; }
    std::string tablePath(int language) const;

private:
    FreetypeRenderer& fonts() const;
    // Every code point of every text, ascending, handed to the font renderer to rasterise now.
    void precacheGlyphs();

    std::string folder_;
    FreetypeRenderer* fonts_;
    int loaded_ = kLanguageNone;
    int requested_ = kLanguageNone;
    std::map<uint32_t, TextEntry> entries_;
    // Present while a watch is armed; dropped when it fails.
    std::optional<DirectoryWatcher> watcher_;
};

// With no controller, a table of its own on the working folder: empty until something loads it.
template <> TextTable& Current<TextTable>::standIn();

// The texts of the game: the installed table (`Current<TextTable>::Scope`), or the stand-in.
inline TextTable& textTable() { return Current<TextTable>::get(); }

// The current table's change watch: arm it on the English sources, and poll it.
void watchTextSources();
bool pollTextSources();
