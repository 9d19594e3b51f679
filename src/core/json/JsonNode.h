#pragma once
// JSON values as the definition loaders see them. A `JsonNode` is a handle to a reference-counted
// body (`JsonNodeData`): copies share the body, and every change first gives the changing handle a
// private deep copy. Arrays and objects are cut into members only when first looked at, so a loader
// pays only for the part of a document it walks. Conversions never fail.
// Whoever holds a handle owns one reference; handles and bodies are used on one thread at a time
// (counts are plain integers), in practice the GUI thread while definitions load.

#include "core/json/JsonTextForm.h"
#include "core/json/JsonType.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class JsonNodeData;
class JsonChildren;

class JsonNode
{
public:
    // A fresh null value (type null, empty text).
    JsonNode();
    // A fresh, already-read value of the given type with an empty name and text and no members.
    explicit JsonNode(JsonType type);
    // A named number; its text is the value's text form (all digits of any integer width).
    template <std::integral T>
    requires(!std::same_as<T, bool>) JsonNode(std::string_view name, T value);
    template <std::floating_point T> JsonNode(std::string_view name, T value);
    // A named string (a null pointer gives the empty string) or bool.
    JsonNode(std::string_view name, std::string_view value);
    JsonNode(std::string_view name, const char* value);
    JsonNode(std::string_view name, bool value);

    JsonNode(const JsonNode& other);
    JsonNode& operator=(const JsonNode& other);
    ~JsonNode();

    // Reading. Everything but name() reads the body's text first if that has not happened yet.
    // The member name under which this value stands in its parent (empty for the root and for array
    // elements). Valid while the handle keeps its value.
    std::string_view name() const;
    JsonType type() const;
    // Strings: the unescaped text; numbers: the text as written; bools "true"/"false"; null "null"
    // (or empty); arrays and objects the empty text.
    std::string asString() const;
    // Number truncated toward zero, low 32 bits; 0 outside the 64-bit range and for NaN.
    int32_t asInt() const;
    double asNumber() const;
    bool asBool() const;
    // Member count of an array or object, 0 for anything else.
    std::size_t size() const;
    bool empty() const;

    // Member walk. The non-const forms first give this handle a private copy when its body is
    // shared (so a walk through a handle received by value copies the subtree); walk through a
    // reference or a const handle to avoid that. Both are null for anything but an array or object.
    JsonNode* begin();
    JsonNode* end();
    const JsonNode* begin() const;
    const JsonNode* end() const;

    // Releases every member of an array or object, keeping its slots.
    void clear();
    // The array form: an array itself, an object's members without names (a deep copy), or a new
    // empty array for anything else.
    JsonNode asArray() const;
    // The mirror of asArray: an object itself, an array's members as unnamed object members (a deep
    // copy), or a new empty object.
    JsonNode asObject() const;
    // A handle to a private deep copy.
    JsonNode duplicate() const;

    // Editing. Each change first unshares this handle's body; a set value keeps its name.
    void setNumber(double value);
    void setString(std::string_view value);
    void setBool(bool value);
    void nullify();
    void cast(JsonType type);
    // Arrays and objects only: appends (inserts first) a handle sharing the child's body. A child
    // that already contains this value is added as a deep copy instead, so a tree never contains
    // itself (finding out costs a walk of the child's members).
    void pushBack(const JsonNode& child);
    void pushFront(const JsonNode& child);

    // Tested lookups: throw std::out_of_range (empty message) when there is no such member or the
    // value is not an array or object. The non-const forms unshare first, as begin() does.
    JsonNode& at(std::size_t index);
    const JsonNode& at(std::size_t index) const;
    JsonNode& at(std::string_view name);
    const JsonNode& at(std::string_view name) const;
    JsonNode& atNoCase(std::string_view name);
    const JsonNode& atNoCase(std::string_view name) const;
    // The first member with that name (ASCII letters compared without case for the NoCase form),
    // or null.
    JsonNode* find(std::string_view name);
    const JsonNode* find(std::string_view name) const;
    JsonNode* findNoCase(std::string_view name);
    const JsonNode* findNoCase(std::string_view name) const;
    // Unchecked: only for arrays and objects with index < size().
    JsonNode& operator[](std::size_t index);
    const JsonNode& operator[](std::size_t index) const;
    // Remove a member and return it; throw std::out_of_range (empty message) as at() does.
    JsonNode pop(std::size_t index);
    JsonNode pop(std::string_view name);
    JsonNode popNoCase(std::string_view name);

    // Deep comparison: same type and name; numbers equal or within 0.00001 of each other; strings,
    // bools and members exactly.
    bool operator==(const JsonNode& other) const;

    // Makes equal trees share one body: the handle whose body has fewer references takes the
    // other's (this one on a tie). Does not compare.
    void merge(JsonNode& other);
    // Every listed handle (null entries are skipped) shares this handle's body.
    void merge(std::size_t count, JsonNode* const* handles);
    // Reads the entire tree now rather than on demand.
    void preparse();

    // The body, for inspection (tests, tools).
    const JsonNodeData& data() const { return *body; }
    // A handle that takes over a reference the caller holds on `body` (the reader's roots).
    static JsonNode adopt(JsonNodeData* body) { return JsonNode(Adopt {}, body); }

private:
    friend class JsonNodeData;
    friend class JsonChildren;
    struct Adopt
    {
    };
    // Takes over a reference the caller already holds.
    JsonNode(Adopt, JsonNodeData* adopted)
        : body(adopted)
    {
    }
    JsonNode(std::string_view name, double value, std::string_view text);

    void own();
    JsonNodeData& fetched() const;
    JsonNode* slotAt(std::size_t index) const;
    JsonNode* slotNamed(std::string_view name, bool ignoreCase) const;
    JsonNode removeSlot(JsonNode* slot);
    void insert(const JsonNode& child, bool front);

    JsonNodeData* body;
};

template <std::integral T>
requires(!std::same_as<T, bool>) JsonNode::JsonNode(std::string_view name, T value)
    : JsonNode(name, static_cast<double>(value),
        std::is_signed_v<T> ? jsonIntegerText(static_cast<int64_t>(value))
                            : jsonIntegerText(static_cast<uint64_t>(value)))
{
}

template <std::floating_point T>
JsonNode::JsonNode(std::string_view name, T value)
    : JsonNode(name, static_cast<double>(value), jsonNumberText(static_cast<long double>(value)))
{
}

// Typed readers shared by the background and light definition loaders. Members named exactly "x"
// and "y" ("r", "g", "b") set the outputs from asInt; absent keys leave an output as it was, a later
// duplicate wins, anything that is not an array or object changes nothing.
void readJsonPoint(const JsonNode& node, int32_t& x, int32_t& y);
void readJsonColor(const JsonNode& node, int32_t& r, int32_t& g, int32_t& b);
// "right" 2, "left" 1, "top" 3, "bottom" 4, anything else 0 (exact, case-sensitive).
void readJsonAlignment(const JsonNode& node, int32_t& out);
