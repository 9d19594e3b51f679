#pragma once
// The reader of a script command's arguments: a command lists, in order, the arguments it expects
// (each a kind, the member that receives it and whether it may be left out) and hands the list and
// the text after its name to parseScriptArgs, which cuts the text into tokens and converts each into
// the next member. Only success or failure is reported; the location, rectangle and colour readers
// also warn in the log. Parsing happens once per script line, as the script loads; GUI thread only.
//
// Tokens, after any blanks: a double-quoted string (to the next quote; there is no escape), a
// bracketed list (to the first "]"), a parenthesised tuple (to the first ")"), else a word (a run of
// non-blank characters). Line breaks count as blanks. The tokenizer walks the text once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class World;

enum class ScriptArgKind : int32_t
{
    Int = 0, // int32: a decimal number (leading digits; anything else reads 0)
    Location = 1, // ScriptLocation: "@marker" or "(column, row)"
    Rect = 2, // ScriptRect: "@marker" (its area) or "[left,top,right,bottom]"
    Direction = 3, // int32: "right" 1, "left" 2, "down" 3, "up" 4
    Name = 4, // uint32: NameHash of the lower-cased token
    String = 5, // std::string: a quoted string without its quotes, or a word
    StringList = 6, // std::vector<std::string>: a bracketed list of quoted strings, a quoted string or a word
    Bool = 7, // bool: "true" or "false"
    Colour = 8, // uint32_t: "#" and hexadecimal digits, or "(a, r, g, b)"
    Float = 9, // float: a decimal number
};

struct ScriptLocation
{
    int32_t x = 0; // column
    int32_t y = 0; // row
};

// Corners inclusive, in the order written: a rectangle is never reordered.
struct ScriptRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct ScriptArg
{
    ScriptArgKind kind = ScriptArgKind::Int;
    // The member of the kind's type (above) that receives the value; not owned.
    void* target = nullptr;
    // May be missing, or fail to convert (its token is consumed all the same).
    uint8_t optional = 0;
};

class ScriptArgs
{
public:
    static constexpr size_t kUsualArgs = 6;

    // `stage` is where "@" names look their markers up: the world the script was made for, null
    // for none (a marker name then reads as missing).
    ScriptArgs(const char* argText, const World* stage);

    void add(ScriptArgKind kind, void* target, bool optional = false);
    // Typed forms, so a member cannot be given under the wrong kind.
    void addInt(int32_t& target, bool optional = false) { add(ScriptArgKind::Int, &target, optional); }
    void addLocation(ScriptLocation& target, bool optional = false) { add(ScriptArgKind::Location, &target, optional); }
    void addRect(ScriptRect& target, bool optional = false) { add(ScriptArgKind::Rect, &target, optional); }
    void addDirection(int32_t& target, bool optional = false) { add(ScriptArgKind::Direction, &target, optional); }
    void addName(uint32_t& target, bool optional = false) { add(ScriptArgKind::Name, &target, optional); }
    void addString(std::string& target, bool optional = false) { add(ScriptArgKind::String, &target, optional); }
    void addStringList(std::vector<std::string>& target, bool optional = false)
    {
        add(ScriptArgKind::StringList, &target, optional);
    }
    void addBool(bool& target, bool optional = false) { add(ScriptArgKind::Bool, &target, optional); }
    void addColour(uint32_t& target, bool optional = false) { add(ScriptArgKind::Colour, &target, optional); }
    void addFloat(float& target, bool optional = false) { add(ScriptArgKind::Float, &target, optional); }

    std::vector<ScriptArg> args;
    std::string text;
    const World* world = nullptr;
};

// Reads the text into the arguments' members. True when the text fits the list: every argument
// read, or the text ran out (later arguments keep their values), or the list ran out (the rest of
// the text is ignored). False at the first required argument that is missing or does not convert;
// the members written before it keep their values. An empty text fits only a list of optional
// arguments.
[[nodiscard]] bool parseScriptArgs(ScriptArgs& args);

// One token cut from the front of `rest`, which moves past it; false (rest untouched) when `rest`
// holds blanks only. Exposed for the tests and the fuzz target.
bool nextScriptToken(std::string_view& rest, std::string_view& token);

// A warning of the script reader, the interpreter or a command, in the log ("Log.txt"). The format is
// always a literal of our own; values go through its conversions.
void scriptLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
