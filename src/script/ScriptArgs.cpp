#include "script/ScriptArgs.h"

#include "core/Log.h"
#include "core/NameHash.h"
#include "objects/ScriptedSequenceMarker.h"
#include "script/ScriptHelp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// Cuts tokens off the front of a text. A closer that a search did not find after some position is
// not after any later one either, so each kind of closer is searched for in vain at most once: the
// whole text is walked a bounded number of times, however it is made.
class Tokenizer
{
public:
    explicit Tokenizer(std::string_view text)
        : rest(text)
    {
    }

    bool next(std::string_view& token)
    {
        size_t start = 0;
        while (start < rest.size() && isBlank(rest[start]))
            ++start;
        if (start == rest.size())
            return false;
        size_t end = std::string_view::npos;
        switch (rest[start]) {
        case '"':
            end = closer(start, '"', noQuote);
            break;
        case '[':
            end = closer(start, ']', noBracket);
            break;
        case '(':
            end = closer(start, ')', noParen);
            break;
        default:
            break;
        }
        if (end == std::string_view::npos) {
            end = start;
            while (end < rest.size() && !isBlank(rest[end]))
                ++end;
        } else {
            ++end; // the closer belongs to the token
        }
        token = rest.substr(start, end - start);
        rest.remove_prefix(end);
        return true;
    }

    bool empty() const { return rest.empty(); }
    std::string_view remaining() const { return rest; }

private:
    size_t closer(size_t open, char close, bool& none) const
    {
        if (none)
            return std::string_view::npos;
        const size_t at = rest.find(close, open + 1);
        if (at == std::string_view::npos)
            none = true;
        return at;
    }

    std::string_view rest;
    mutable bool noQuote = false;
    mutable bool noBracket = false;
    mutable bool noParen = false;
};

// A quoted text ("..." with at least the two quotes) without its quotes.
bool unquote(std::string_view token, std::string_view& inner)
{
    if (token.size() < 2 || token.front() != '"' || token.back() != '"')
        return false;
    inner = token.substr(1, token.size() - 2);
    return true;
}

// Reads a run of decimal digits at `at`, saturating at the int32 range. False when there is none.
bool readDigits(std::string_view text, size_t& at, int32_t& value)
{
    const size_t from = at;
    int64_t v = 0;
    while (at < text.size() && isDigit(text[at])) {
        v = std::min<int64_t>(v * 10 + (text[at] - '0'), std::numeric_limits<int32_t>::max());
        ++at;
    }
    value = int32_t(v);
    return at > from;
}

void skipBlanks(std::string_view text, size_t& at)
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
}

bool expect(std::string_view text, size_t& at, char c)
{
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

// "(a, b, ...)" with `count` unsigned numbers: blanks after the opening parenthesis and after each
// comma, and with `blanksBeforeClose` before the closing one; nowhere else.
bool readTuple(std::string_view token, int32_t* out, int count, bool blanksBeforeClose)
{
    size_t at = 0;
    if (!expect(token, at, '('))
        return false;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !expect(token, at, ','))
            return false;
        skipBlanks(token, at);
        if (!readDigits(token, at, out[i]))
            return false;
    }
    if (blanksBeforeClose)
        skipBlanks(token, at);
    return expect(token, at, ')') && at == token.size();
}

// "[a,b,c,d]", no blanks.
bool readBracketedFour(std::string_view token, int32_t* out)
{
    size_t at = 0;
    if (!expect(token, at, '['))
        return false;
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && !expect(token, at, ','))
            return false;
        if (!readDigits(token, at, out[i]))
            return false;
    }
    return expect(token, at, ']') && at == token.size();
}

// The marker an "@" token names (a quoted name loses its quotes), looked up in the world.
std::shared_ptr<ScriptedSequenceMarker> markerOf(std::string_view token, const World* world, std::string& name)
{
    std::string_view wanted = token.substr(1);
    std::string_view inner;
    if (unquote(wanted, inner))
        wanted = inner;
    name = std::string(wanted);
    std::shared_ptr<ScriptedSequenceMarker> found;
    if (!world || !ScriptHelp::findMarker(*world, name.c_str(), found))
        scriptLog("Couldn't parse LOCATION. Marker %s not found in map.", name.c_str());
    return found;
}

int32_t clampToInt32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// strtol in base 10: an optional sign and the leading digits; anything else reads 0. Saturates at
// the int32 range rather than wrapping.
int32_t readInt(std::string_view token)
{
    size_t at = 0;
    bool negative = false;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) {
        negative = token[at] == '-';
        ++at;
    }
    int64_t v = 0;
    while (at < token.size() && isDigit(token[at])) {
        v = std::min<int64_t>(v * 10 + (token[at] - '0'), int64_t(1) << 32);
        ++at;
    }
    return clampToInt32(negative ? -v : v);
}

// strtod, kept finite: no number reads 0 and a magnitude past the float range saturates there.
float readFloat(std::string_view token)
{
    const std::string text(token);
    const double v = std::strtod(text.c_str(), nullptr);
    if (std::isnan(v))
        return 0.0f;
    return float(std::clamp<double>(v, -FLT_MAX, FLT_MAX));
}

bool readLocation(std::string_view token, const World* world, ScriptLocation& out)
{
    if (!token.empty() && token.front() == '@') {
        std::string name;
        const auto marker = markerOf(token, world, name);
        if (!marker)
            return false;
        out.x = marker->col;
        out.y = marker->row;
        return true;
    }
    int32_t pair[2] = {};
    if (!readTuple(token, pair, 2, true)) {
        const std::string text(token);
        scriptLog("Couldn't parse LOCATION.  Recieved:\n\t%s\nexpected\n\t(number,number)", text.c_str());
        return false;
    }
    out.x = pair[0];
    out.y = pair[1];
    return true;
}

bool readRect(std::string_view token, const World* world, ScriptRect& out)
{
    if (!token.empty() && token.front() == '@') {
        std::string name;
        const auto marker = markerOf(token, world, name);
        if (!marker)
            return false;
        out.left = marker->col;
        out.top = marker->row;
        out.right = clampToInt32(int64_t(marker->col) + marker->areaWidth - 1);
        out.bottom = clampToInt32(int64_t(marker->row) + marker->areaHeight - 1);
        return true;
    }
    int32_t four[4] = {};
    if (!readBracketedFour(token, four))
        return false;
    out = {four[0], four[1], four[2], four[3]};
    return true;
}

bool readDirection(std::string_view token, int32_t& out)
{
    const std::string word = lowered(token);
    if (word == "right")
        out = 1;
    else if (word == "left")
        out = 2;
    else if (word == "down")
        out = 3;
    else if (word == "up")
        out = 4;
    else
        return false;
    return true;
}

// Appends the quoted entries of a bracketed list, a quoted string or the word. A bracketed list with
// no quoted entry is refused: a command would otherwise run with nothing to say or choose from.
bool readStringList(std::string_view token, std::vector<std::string>& out)
{
    std::string_view inner;
    if (token.size() >= 2 && token.front() == '[' && token.back() == ']') {
        size_t found = 0;
        size_t at = 0;
        while (true) {
            const size_t open = token.find('"', at);
            if (open == std::string_view::npos)
                break;
            const size_t close = token.find('"', open + 1);
            if (close == std::string_view::npos)
                break;
            out.emplace_back(token.substr(open + 1, close - open - 1));
            ++found;
            at = close + 1;
        }
        return found > 0;
    }
    if (unquote(token, inner))
        out.emplace_back(inner);
    else
        out.emplace_back(token);
    return true;
}

bool readColour(std::string_view token, uint32_t& out)
{
    if (!token.empty() && token.front() == '#') {
        const std::string digits(token.substr(1));
        const unsigned long long v = std::strtoull(digits.c_str(), nullptr, 16);
        out = uint32_t(std::min<unsigned long long>(v, 0xFFFFFFFFull));
        return true;
    }
    int32_t four[4] = {};
    if (!readTuple(token, four, 4, false)) {
        const std::string text(token);
        scriptLog("Couldn't parse COLOR.  Recieved:\n\t%s\nexpected\n\t(number,number,number,number)", text.c_str());
        return false;
    }
    // Written as the "#" form reads: alpha, red, green, blue; each saturates at 255.
    out = 0;
    for (const int32_t part : four)
        out = (out << 8) | uint32_t(std::min(part, 255));
    return true;
}

bool convert(const ScriptArg& arg, std::string_view token, const World* world)
{
    if (!arg.target)
        return false;
    switch (arg.kind) {
    case ScriptArgKind::Int:
        *static_cast<int32_t*>(arg.target) = readInt(token);
        return true;
    case ScriptArgKind::Float:
        *static_cast<float*>(arg.target) = readFloat(token);
        return true;
    case ScriptArgKind::Location:
        return readLocation(token, world, *static_cast<ScriptLocation*>(arg.target));
    case ScriptArgKind::Rect:
        return readRect(token, world, *static_cast<ScriptRect*>(arg.target));
    case ScriptArgKind::Direction:
        return readDirection(token, *static_cast<int32_t*>(arg.target));
    case ScriptArgKind::Name:
        *static_cast<uint32_t*>(arg.target) = NameHash(lowered(token)).value;
        return true;
    case ScriptArgKind::String: {
        std::string_view inner;
        *static_cast<std::string*>(arg.target) = std::string(unquote(token, inner) ? inner : token);
        return true;
    }
    case ScriptArgKind::StringList:
        return readStringList(token, *static_cast<std::vector<std::string>*>(arg.target));
    case ScriptArgKind::Bool: {
        const std::string word = lowered(token);
        if (word != "true" && word != "false")
            return false;
        *static_cast<bool*>(arg.target) = word == "true";
        return true;
    }
    case ScriptArgKind::Colour:
        return readColour(token, *static_cast<uint32_t*>(arg.target));
    }
    return false;
}

} // namespace

ScriptArgs::ScriptArgs(const char* argText, const World* stage)
    : text(argText ? argText : "")
    , world(stage)
{
    // Commands take at most six arguments: one allocation for the list.
    args.reserve(kUsualArgs);
}

void ScriptArgs::add(ScriptArgKind kind, void* target, bool optional)
{
    args.push_back({kind, target, uint8_t(optional ? 1 : 0)});
}

bool parseScriptArgs(ScriptArgs& args)
{
    if (args.text.empty())
        return std::all_of(args.args.begin(), args.args.end(), [](const ScriptArg& a) { return a.optional != 0; });
    Tokenizer tokens(args.text);
    for (const ScriptArg& arg : args.args) {
        if (tokens.empty())
            return true;
        std::string_view token;
        if (!tokens.next(token))
            return arg.optional != 0;
        if (!convert(arg, token, args.world) && !arg.optional)
            return false;
    }
    return true;
}

bool nextScriptToken(std::string_view& rest, std::string_view& token)
{
    Tokenizer tokens(rest);
    if (!tokens.next(token))
        return false;
    rest = tokens.remaining();
    return true;
}

void scriptLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string message = formatText(format, arguments);
    va_end(arguments);
    logWarning(message);
}
