#pragma once
// The texts of the current language by key. One static object, gTextTable; GUI thread only.
// Minimal form: it keeps the requested and loaded language; compiling and reading the tables,
// the change watch and the draw calls come with the rendering engine.

class TextTable
{
public:
    // Requests a language (1 English, 2 Japanese) for the next update.
    void setLanguage(int language) { requested = language; }
    // The loaded language: 0 before the first update, then 1 or 2.
    int language() const { return loaded; }
    int requestedLanguage() const { return requested; }
    // Once per frame: loads English the first time, else a requested language.
    void update();
    // Arms the change watch on the English text sources.
    void watchTextSources() { watching = true; }
    bool isWatchingSources() const { return watching; }

private:
    int loaded = 0;
    int requested = 0;
    bool watching = false;
};

extern TextTable gTextTable;
