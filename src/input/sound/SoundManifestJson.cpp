// The sound project's JSON text into its records. Kept apart from the checks so the reading can
// change without touching the rules.
#include "input/sound/SoundManifest.h"

#include "core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// A small strict JSON reader for this one file, shaped like the game's JSON values (type, name,
// conversions, a member walk) so the walk below reads the same either way.
enum JsonType
{
    JsonNull,
    JsonString,
    JsonNumber,
    JsonBool,
    JsonArray,
    JsonObject,
};

class JsonValue
{
public:
    JsonType type() const { return kind; }
    const std::string& name() const { return key; }
    const std::string& asString() const { return text; }
    double asNumber() const { return number; }
    bool asBool() const { return number != 0.0; }
    const JsonValue* begin() const { return members.data(); }
    const JsonValue* end() const { return members.data() + members.size(); }

private:
    friend class JsonText;
    JsonType kind = JsonNull;
    std::string key;
    std::string text;
    double number = 0.0;
    std::vector<JsonValue> members;
};

class JsonText
{
public:
    explicit JsonText(std::string_view text)
        : in(text)
    {
    }

    // The whole text as one value; nothing (with the reason) when it is not well-formed JSON.
    std::optional<JsonValue> read(std::string& error)
    {
        JsonValue root;
        if (!value(root, 0) || (space(), pos != in.size())) {
            error = "malformed JSON near byte " + std::to_string(pos);
            return std::nullopt;
        }
        return root;
    }

private:
    static constexpr int kMaxDepth = 64;

    void space()
    {
        while (pos < in.size() && (in[pos] == ' ' || in[pos] == '\t' || in[pos] == '\n' || in[pos] == '\r'))
            ++pos;
    }
    bool take(char c)
    {
        space();
        if (pos < in.size() && in[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool word(std::string_view w)
    {
        if (in.substr(pos, w.size()) != w)
            return false;
        pos += w.size();
        return true;
    }
    static void appendUtf8(std::string& out, uint32_t c)
    {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    bool string(std::string& out)
    {
        if (!take('"'))
            return false;
        while (pos < in.size() && in[pos] != '"') {
            char c = in[pos++];
            if (uint8_t(c) < 0x20)
                return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos >= in.size())
                return false;
            c = in[pos++];
            switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                if (pos + 4 > in.size())
                    return false;
                uint32_t code = 0;
                for (int i = 0; i < 4; ++i) {
                    const char h = in[pos++];
                    const int digit = h >= '0' && h <= '9' ? h - '0'
                        : h >= 'a' && h <= 'f'             ? h - 'a' + 10
                        : h >= 'A' && h <= 'F'             ? h - 'A' + 10
                                                           : -1;
                    if (digit < 0)
                        return false;
                    code = code * 16 + uint32_t(digit);
                }
                appendUtf8(out, code);
                break;
            }
            default:
                return false;
            }
        }
        return take('"');
    }
    bool numberText(JsonValue& v)
    {
        const size_t start = pos;
        while (pos < in.size() && std::string_view("+-0123456789.eE").find(in[pos]) != std::string_view::npos)
            ++pos;
        const std::string digits(in.substr(start, pos - start));
        char* end = nullptr;
        v.number = std::strtod(digits.c_str(), &end);
        v.kind = JsonNumber;
        return !digits.empty() && end == digits.c_str() + digits.size();
    }
    bool value(JsonValue& v, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        space();
        if (pos >= in.size())
            return false;
        const char c = in[pos];
        if (c == '{' || c == '[') {
            const bool object = c == '{';
            ++pos;
            v.kind = object ? JsonObject : JsonArray;
            if (take(object ? '}' : ']'))
                return true;
            do {
                JsonValue member;
                if (object && (!string(member.key) || !take(':')))
                    return false;
                if (!value(member, depth + 1))
                    return false;
                v.members.push_back(std::move(member));
            } while (take(','));
            return take(object ? '}' : ']');
        }
        if (c == '"') {
            v.kind = JsonString;
            return string(v.text);
        }
        if (word("true") || word("false")) {
            v.kind = JsonBool;
            v.number = in[pos - 2] == 'u' ? 1.0 : 0.0; // "tru|e" against "fals|e"
            return true;
        }
        if (word("null"))
            return true;
        return numberText(v);
    }

    std::string_view in;
    size_t pos = 0;
};

// Each reader takes a member only when it has the right JSON type; otherwise it warns and the
// default stays.
void wrongType(const std::string& where, const JsonValue& member, const char* expected)
{
    logWarning(where + ": \"" + member.name() + "\" should be " + expected + "; keeping the default");
}

void readNumber(const JsonValue& member, float& out, const std::string& where)
{
    if (member.type() == JsonNumber)
        out = float(member.asNumber());
    else
        wrongType(where, member, "a number");
}

void readCount(const JsonValue& member, int& out, const std::string& where)
{
    if (member.type() != JsonNumber) {
        wrongType(where, member, "a number");
        return;
    }
    // Clamped before the conversion; the checks report anything outside the limits.
    const double value = member.asNumber();
    out = std::isfinite(value) ? int(std::clamp(value, -1.0, double(kSoundMaxInstances) + 1.0)) : -1;
}

void readBool(const JsonValue& member, bool& out, const std::string& where)
{
    if (member.type() == JsonBool)
        out = member.asBool();
    else
        wrongType(where, member, "true or false");
}

void readString(const JsonValue& member, std::string& out, const std::string& where)
{
    if (member.type() == JsonString)
        out = member.asString();
    else
        wrongType(where, member, "a string");
}

SoundOcclusionDef readOcclusion(const JsonValue& node, const std::string& where)
{
    SoundOcclusionDef occlusion;
    for (const JsonValue& member : node) {
        if (member.name() == "lowPassHz")
            readNumber(member, occlusion.lowPassHz, where);
        else if (member.name() == "duck")
            readNumber(member, occlusion.duck, where);
    }
    return occlusion;
}

SoundEventDef readEvent(const JsonValue& node, const std::string& fileName, size_t index)
{
    SoundEventDef event;
    const std::string where = fileName + ": event " + std::to_string(index);
    for (const JsonValue& member : node) {
        const std::string& name = member.name();
        if (name == "path")
            readString(member, event.path, where);
        else if (name == "files") {
            if (member.type() != JsonArray) {
                wrongType(where, member, "a list of file names");
                continue;
            }
            for (const JsonValue& file : member) {
                std::string path;
                readString(file, path, where);
                if (!path.empty())
                    event.files.push_back(std::move(path));
            }
        } else if (name == "category")
            readString(member, event.category, where);
        else if (name == "loop")
            readBool(member, event.loop, where);
        else if (name == "volume")
            readNumber(member, event.volume, where);
        else if (name == "pitch")
            readNumber(member, event.pitch, where);
        else if (name == "maxInstances")
            readCount(member, event.maxInstances, where);
        else if (name == "fadeIn")
            readNumber(member, event.fadeInSeconds, where);
        else if (name == "fadeOut")
            readNumber(member, event.fadeOutSeconds, where);
        else if (name == "occlusion") {
            if (member.type() == JsonObject)
                event.occlusion = readOcclusion(member, where);
            else
                wrongType(where, member, "an object");
        }
    }
    return event;
}

} // namespace

std::optional<SoundManifest> parseSoundManifest(const std::string& text, const std::string& fileName)
{
    std::string error;
    const std::optional<JsonValue> parsed = JsonText(text).read(error);
    if (!parsed) {
        logWarning(fileName + ": " + error);
        return std::nullopt;
    }
    const JsonValue& root = *parsed;
    if (root.type() != JsonObject) {
        logWarning(fileName + ": the sound project must be a JSON object");
        return std::nullopt;
    }
    SoundManifest manifest;
    for (const JsonValue& section : root) {
        if (section.name() == "categories" && section.type() == JsonArray) {
            for (const JsonValue& node : section) {
                SoundCategoryDef category;
                const std::string where = fileName + ": category " + std::to_string(manifest.categories.size());
                for (const JsonValue& member : node) {
                    if (member.name() == "name")
                        readString(member, category.name, where);
                    else if (member.name() == "volume")
                        readNumber(member, category.volume, where);
                }
                manifest.categories.push_back(std::move(category));
            }
        } else if (section.name() == "events" && section.type() == JsonArray) {
            for (const JsonValue& node : section)
                manifest.events.push_back(readEvent(node, fileName, manifest.events.size()));
        } else if (section.name() == "categories" || section.name() == "events") {
            logWarning(fileName + ": \"" + section.name() + "\" should be a list; ignored");
        }
    }
    return manifest;
}
