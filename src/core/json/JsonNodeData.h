#pragma once
// The body of a JSON value, shared by the `JsonNode` handles that point to it and counted by them.
// A body made by the reader starts unread: it holds its raw text, a stretch of its document
// (`JsonSource`), and interprets it on the first access (`fetch`): strings are unescaped, numbers
// read, arrays and objects cut into members. Fetching is the only change a shared body ever sees.
// Bodies the reader makes live in their document's memory and point into its text for their name
// and value text, so reading a document allocates almost nothing per value; bodies made by code
// or by copying live on the heap and own their texts (a copy still points into the document of the
// body it copies, which it keeps alive). Owned by its handles; one thread at a time.

#include "core/json/JsonChildren.h"
#include "core/json/JsonType.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class JsonSource;

// One cache line per body: bodies are made and taken apart by the hundred thousand for a large
// document, and the time goes into touching their memory.
class alignas(64) JsonNodeData
{
public:
    // A read value of the given type: empty name and text, zero value, no members.
    explicit JsonNodeData(JsonType type);
    // A member as the reader makes it: the name (already unescaped) and the raw value text,
    // classified by its first character (see addJsonChild).
    JsonNodeData(std::string_view name, std::string_view valueText);
    // A deep copy with a count of 1: every member of an array or object is copied in turn. An unread
    // array or object copies only its text.
    JsonNodeData(const JsonNodeData& other);
    JsonNodeData& operator=(const JsonNodeData&) = delete;
    ~JsonNodeData();

    // A member made by the reader in `document`'s memory: `name` must lie in that memory (its text
    // or its allocations); the value text is the stretch [start, start + size) of its text, `hint`
    // an index hint at or before `start` and `depth` the nesting level (the root is 0). `known` is
    // JsonArray or JsonObject when the caller knows the text is one (from the document's index),
    // which spares reading it; JsonNull has the text classified.
    static JsonNodeData* makeIn(JsonSource* document, std::string_view name, std::size_t start, std::size_t size,
        uint32_t hint, int depth, JsonType known = JsonNull);

    // A body of a document is about to be held by something besides its parent's slot, or to be
    // changed: the document can no longer be released wholesale (see JsonSource).
    void spoilDocument() const;
    // The same when a handle to this body is about to point elsewhere, unless that handle is the
    // document's own root handle.
    void spoilDocumentUnlessRoot() const;
    // A second reference to a body of a document spoils the document's wholesale release.
    void retain()
    {
        if (++refs > 1 && inDocument)
            spoilDocument();
    }
    // Gives back one reference; a body whose count reaches 0 is destroyed with its members. Works
    // without recursion, so the depth of a tree does not matter.
    static void release(JsonNodeData* body);
    // The body a handle about to change must hold: the same one when no other handle shares it,
    // otherwise (the shared body losing one reference) a fresh deep copy.
    static JsonNodeData* unshare(JsonNodeData* body);

    // Interprets the value text once (see the class comment). Inline: every access asks, and most
    // find the body read already.
    void fetch()
    {
        if (!fetched)
            fetchNow();
    }
    void fetchString();
    void fetchArray();
    void fetchObject();
    // Cut the value text into members; false when the text turns out not to be an array (object)
    // after all.
    bool parseArrayChildren();
    bool parseObjectChildren();
    // Adds a member whose value text is [valueStart, valueEnd) of the document `source` (see
    // addJsonChild); `hint` is an index hint at or before valueStart. `nameInSource` tells whether
    // nameText lies in the source's text (otherwise it is copied).
    // `known` as for makeIn.
    void addMember(std::string_view nameText, bool nameInSource, JsonSource* source, std::size_t valueStart,
        std::size_t valueEnd, uint32_t hint, bool arrayElement, JsonType known = JsonNull);

    // Conversions of the fetched value (see JsonNode).
    std::string asString();
    int32_t asInt();
    double asNumber();
    bool asBool();

    // Inspection of the body as it stands; none of these fetches.
    JsonType type() const { return kind; }
    bool isFetched() const { return fetched; }
    uint32_t refCount() const { return refs; }
    std::string_view name() const { return {nameData, nameSize}; }
    std::string_view valueText() const { return {textData, textSize}; }
    double value() const { return hasMembers() ? 0 : number; }
    bool truth() const { return flag; }
    int depth() const { return level; }
    // The members of an array or object; an empty block for anything else.
    const JsonChildren& children() const;
    // Whether this body's document will be released wholesale with its root (see JsonSource).
    bool goesWithItsDocument() const;

    // Editing, used by JsonNode on a body it does not share. Texts are copied; a name or text of
    // 4 GiB or more throws std::length_error.
    JsonChildren& editChildren();
    void setName(std::string_view name);
    void setText(std::string_view text);
    void setNumber(double value, std::string_view text);
    void setBool(bool value);
    void setNull();
    // Between array and object only.
    void setContainerType(JsonType type)
    {
        spoilDocument();
        kind = type;
    }
    // Drops members and text and makes the body a fetched value of the given type.
    void reset(JsonType type);

private:
    JsonNodeData(const JsonNodeData& other, bool shallow);
    static void destroy(JsonNodeData* body);
    void fetchNow();
    bool hasMembers() const { return kind == JsonArray || kind == JsonObject; }
    void splitMembers(bool (JsonNodeData::*split)());
    void classify();
    void setKind(JsonType type);
    void setStaticText(std::string_view text);
    void becomeNull();
    void dropText();
    void dropName();
    void dropMembers();
    static std::string_view ownCopy(std::string_view text);

    uint32_t refs = 1;
    uint16_t level = 0; // nesting depth while reading
    JsonType kind = JsonNull;
    // Whole bytes rather than bit-fields: a new body is then only written, never read, before it is
    // set up, so making one does not wait for its memory.
    bool fetched = true;
    bool flag = false; // value of a bool
    bool inDocument = false; // lives in its document's memory (made by makeIn)
    bool nameOwned = false; // nameData is a heap copy of this body's
    bool textOwned = false; // textData likewise
    uint32_t hint = 0; // index hint of the unread text in its document
    uint32_t nameSize = 0;
    uint32_t textSize = 0;
    union {
        double number = 0; // numbers and strings (read as a number)
        JsonChildren members; // arrays and objects
    };
    const char* nameData = nullptr;
    union {
        const char* textData = nullptr;
        JsonNodeData* nextDead; // list link while a tree is being destroyed (texts dropped by then)
    };
    JsonSource* document = nullptr; // holds a reference when set
};

static_assert(sizeof(JsonNodeData) == 64, "one cache line per body");
