#include "core/json/JsonNodeData.h"

#include "core/Log.h"
#include "core/json/JsonNode.h"
#include "core/json/JsonReader.h"
#include "core/json/JsonSource.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// The texts of values that need none of their own. Literals, so they outlive every body.
constexpr std::string_view kNullText = "null";
constexpr std::string_view kTrueText = "true";
constexpr std::string_view kFalseText = "false";

} // namespace

JsonNodeData::JsonNodeData(JsonType type) { setKind(type); }

JsonNodeData::JsonNodeData(std::string_view name, std::string_view valueText)
    : document(new JsonSource(valueText))
{
    const std::string_view copied = document->copyText(name);
    nameData = copied.data();
    nameSize = static_cast<uint32_t>(copied.size()); // the document refuses 4 GiB and more
    textData = document->text().data();
    textSize = static_cast<uint32_t>(document->text().size());
    classify();
}

JsonNodeData* JsonNodeData::makeIn(JsonSource* document, std::string_view name, std::size_t start, std::size_t size,
    uint32_t hint, int depth, JsonType known)
{
    auto* body = new (document->allocate(sizeof(JsonNodeData), alignof(JsonNodeData))) JsonNodeData(JsonNull);
    body->inDocument = true;
    body->document = document;
    document->retain();
    body->nameData = name.data();
    body->nameSize = static_cast<uint32_t>(name.size()); // documents are shorter than 4 GiB
    body->textData = document->text().data() + start;
    body->textSize = static_cast<uint32_t>(size);
    body->hint = hint;
    body->level = static_cast<uint16_t>(depth);
    if (known == JsonNull) {
        body->classify();
    } else {
        body->setKind(known);
        body->fetched = false;
    }
    return body;
}

// Texts a body owns are copied; texts it points to (in the shared document, or literals) stay
// shared, the copy holding its own reference to the document.
JsonNodeData::JsonNodeData(const JsonNodeData& other, bool)
    : level(other.level)
    , fetched(other.fetched)
    , flag(other.flag)
    , hint(other.hint)
    , nameSize(other.nameSize)
    , textSize(other.textSize)
    , nameData(other.nameData)
    , textData(other.textData)
    , document(other.document)
{
    other.spoilDocument(); // the copy points into the document and may outlive its root
    setKind(other.kind);
    if (!hasMembers())
        number = other.number;
    if (document != nullptr)
        document->retain();
    if (other.nameOwned) {
        nameData = ownCopy(other.name()).data();
        nameOwned = true;
    }
    if (other.textOwned) {
        textData = ownCopy(other.valueText()).data();
        textOwned = true;
    }
}

// Copies level by level from a work list rather than by recursion, so a deep tree cannot exhaust
// the stack.
JsonNodeData::JsonNodeData(const JsonNodeData& other)
    : JsonNodeData(other, true)
{
    if (!other.hasMembers() || other.members.size() == 0)
        return;
    std::vector<std::pair<const JsonNodeData*, JsonNodeData*>> work {{&other, this}};
    while (!work.empty()) {
        const auto [from, to] = work.back();
        work.pop_back();
        to->members.reserveExact(from->members.size());
        for (const JsonNode& child : from->members) {
            auto* copy = new JsonNodeData(*child.body, true);
            to->members.appendAdopted(copy);
            if (child.body->hasMembers() && child.body->members.size() != 0)
                work.emplace_back(child.body, copy);
        }
    }
}

JsonNodeData::~JsonNodeData()
{
    dropMembers();
    dropName();
    dropText();
    if (document != nullptr && !inDocument)
        JsonSource::release(document);
}

void JsonNodeData::destroy(JsonNodeData* body)
{
    if (!body->inDocument) {
        delete body;
        return;
    }
    JsonSource* home = body->document;
    body->~JsonNodeData();
    JsonSource::release(home); // its memory goes with the document
}

void JsonNodeData::release(JsonNodeData* body)
{
    if (--body->refs != 0)
        return;
    if (body->inDocument && body->document->releaseWhole(body))
        return;
    // Bodies whose count reaches 0 drop their own texts and are chained through nextDead (which
    // takes the place of the text pointer), then taken apart one at a time.
    body->dropName();
    body->dropText();
    body->nextDead = nullptr;
    JsonNodeData* dead = body;
    while (dead != nullptr) {
        JsonNodeData* next = dead->nextDead;
        if (dead->hasMembers()) {
            JsonNode* const items = dead->members.items;
            const uint32_t count = dead->members.count;
            for (uint32_t i = 0; i < count; ++i) {
                if (i + 8 < count)
                    __builtin_prefetch(items[i + 8].body, 1); // each member is a cache miss otherwise
                JsonNodeData* member = items[i].body;
                if (--member->refs != 0)
                    continue;
                if (!member->hasMembers()) {
                    destroy(member); // at once, while it is in the cache
                    continue;
                }
                member->dropName();
                member->dropText();
                member->nextDead = next;
                next = member;
            }
            dead->members.forgetAll();
        }
        destroy(dead);
        dead = next;
    }
}

JsonNodeData* JsonNodeData::unshare(JsonNodeData* body)
{
    if (body->refs < 2)
        return body;
    auto* copy = new JsonNodeData(*body);
    --body->refs;
    return copy;
}

std::string_view JsonNodeData::ownCopy(std::string_view text)
{
    if (text.empty())
        return {};
    if (text.size() >= UINT32_MAX)
        throw std::length_error("");
    char* copy = new char[text.size()];
    std::memcpy(copy, text.data(), text.size());
    return {copy, text.size()};
}

void JsonNodeData::dropName()
{
    if (nameOwned)
        delete[] nameData;
    nameOwned = false;
    nameData = nullptr;
    nameSize = 0;
}

void JsonNodeData::dropText()
{
    if (textOwned)
        delete[] textData;
    textOwned = false;
    textData = nullptr;
    textSize = 0;
}

void JsonNodeData::dropMembers()
{
    if (hasMembers()) {
        members.releaseAll();
        members.forgetAll();
    }
}

// Switches the value slot between the number and the members; nothing may be left in the members.
void JsonNodeData::setKind(JsonType type)
{
    kind = type;
    if (hasMembers())
        members = JsonChildren {};
    else
        number = 0;
}

const JsonChildren& JsonNodeData::children() const
{
    static const JsonChildren none {};
    return hasMembers() ? members : none;
}

JsonChildren& JsonNodeData::editChildren()
{
    spoilDocument();
    if (!hasMembers()) // callers ask arrays and objects only; anything else becomes an empty array
        reset(JsonArray);
    return members;
}

void JsonNodeData::spoilDocument() const
{
    if (inDocument)
        document->spoil();
}

bool JsonNodeData::goesWithItsDocument() const { return inDocument && document->isWhole(); }

void JsonNodeData::spoilDocumentUnlessRoot() const
{
    if (inDocument && !document->isRoot(this))
        document->spoil();
}

void JsonNodeData::setStaticText(std::string_view literal)
{
    dropText();
    textData = literal.data();
    textSize = static_cast<uint32_t>(literal.size());
}

void JsonNodeData::becomeNull()
{
    dropMembers();
    setKind(JsonNull);
    setStaticText(kNullText);
}

// The reader's classification of a member's value text (which points into the document) by its
// first character. Strings, numbers, arrays and objects stay unread until first accessed.
void JsonNodeData::classify()
{
    const std::string_view value = valueText();
    fetched = true;
    if (value.empty()) {
        setKind(JsonNull);
        return;
    }
    const char first = value.front();
    const char last = value.back();
    switch (first) {
    case '"':
        if (last != '"')
            break;
        setKind(JsonString);
        fetched = false;
        return;
    case 'f':
    case 'F':
        if (value != kFalseText)
            break;
        setKind(JsonBool);
        flag = false;
        setStaticText(kFalseText);
        return;
    case 't':
    case 'T':
        if (value != kTrueText)
            break;
        setKind(JsonBool);
        flag = true;
        setStaticText(kTrueText);
        return;
    case 'n':
    case 'N':
        break;
    case '[':
    case '{':
        if (last != (first == '[' ? ']' : '}'))
            break;
        setKind(first == '[' ? JsonArray : JsonObject);
        fetched = false;
        return;
    default: {
        // The usual whole number is read at once: checking its form is reading it.
        double whole = 0;
        if (readJsonWholeNumber(value, whole)) {
            setKind(JsonNumber);
            number = whole;
            return;
        }
        if (!isJsonNumber(value))
            break;
        setKind(JsonNumber);
        fetched = false;
        return;
    }
    }
    setKind(JsonNull);
    setStaticText(kNullText);
}

void JsonNodeData::fetchNow()
{
    switch (kind) {
    case JsonString:
        fetchString();
        break;
    case JsonNumber:
        number = readJsonDecimal(valueText()); // the text stays as written
        break;
    case JsonArray:
        fetchArray();
        break;
    case JsonObject:
        fetchObject();
        break;
    default:
        becomeNull();
        break;
    }
    fetched = true;
}

// Unread strings always point into their document: the content stays a view of it unless it has
// escapes, whose result goes into the document's memory.
void JsonNodeData::fetchString()
{
    const std::string_view raw = valueText();
    if (raw.empty() || raw.front() != '"' || raw.back() != '"' || document == nullptr || textOwned) {
        becomeNull();
        return;
    }
    std::string_view content = raw.size() < 2 ? std::string_view() : raw.substr(1, raw.size() - 2);
    if (hasJsonEscape(content))
        content = document->unescapedCopy(content);
    textData = content.data();
    textSize = static_cast<uint32_t>(content.size());
}

void JsonNodeData::fetchArray()
{
    const std::string_view raw = valueText();
    if (raw.empty() || raw.front() != '[' || raw.back() != ']') {
        becomeNull();
        return;
    }
    splitMembers(&JsonNodeData::parseArrayChildren);
}

void JsonNodeData::fetchObject()
{
    const std::string_view raw = valueText();
    if (raw.empty() || raw.front() != '{' || raw.back() != '}') {
        becomeNull();
        return;
    }
    splitMembers(&JsonNodeData::parseObjectChildren);
}

void JsonNodeData::splitMembers(bool (JsonNodeData::*split)())
{
    if (document == nullptr || textOwned) { // unread arrays and objects always point into a document
        becomeNull();
        return;
    }
    if (level >= kMaxJsonDepth) {
        if (document->firstDepthWarning())
            logWarning("JSON text: arrays and objects nested more than " + std::to_string(kMaxJsonDepth)
                + " levels deep read as null");
        becomeNull();
        return;
    }
    if (!(this->*split)()) {
        becomeNull(); // members cut before the failure are dropped with it
        return;
    }
    textData = nullptr;
    textSize = 0;
}

// Pieces run from after the '[' or a top-level comma to the next top-level comma, the last one to
// the character before the final ']'; a piece holding a top-level ':' makes the whole array null.
bool JsonNodeData::parseArrayChildren()
{
    if (textSize <= 2)
        return true;
    JsonSource* source = document;
    const std::size_t start = static_cast<std::size_t>(textData - source->text().data());
    const std::size_t end = start + textSize;
    std::size_t pieceStart = start + 1;
    uint32_t pieceHint = hint;
    JsonSource::SeparatorWalk walk;
    if (source->walk(pieceStart, end, hint, walk)) {
        // One walk over the separators: a colon met before the piece's comma lies in the piece.
        JsonSource::Hit hit {};
        bool colon = false;
        for (;;) {
            const bool comma = walk.next(hit, colon);
            if (comma && colon)
                return false;
            const std::size_t pieceEnd = comma ? hit.pos : end - 1;
            addMember(
                {}, true, source, pieceStart, pieceEnd, pieceHint, true, walk.lastGroupSpanning(pieceStart, pieceEnd));
            if (!comma)
                return true;
            pieceStart = hit.pos + 1;
            pieceHint = hit.entry;
        }
    }
    for (;;) {
        const auto comma = source->find(pieceStart, end, ',', pieceHint);
        const std::size_t pieceEnd = comma ? comma->pos : end - 1;
        if (source->find(pieceStart, pieceEnd, ':', pieceHint))
            return false;
        addMember({}, true, source, pieceStart, pieceEnd, pieceHint, true);
        if (!comma)
            return true;
        pieceStart = comma->pos + 1;
        pieceHint = comma->entry;
    }
}

// A member's name text runs from after the '{' or a comma to its colon, less the character before
// the colon (the closing quote); its value from after the colon to the next top-level comma, the
// last one to the character before the final '}'. A comma without a colon after it makes the whole
// object null, so does an object without any colon.
bool JsonNodeData::parseObjectChildren()
{
    if (textSize <= 2)
        return true;
    JsonSource* source = document;
    const std::size_t start = static_cast<std::size_t>(textData - source->text().data());
    const std::size_t end = start + textSize;
    const std::string_view all = source->text();
    std::size_t nameStart = start + 1;
    const auto add = [&](const JsonSource::Hit& colon, std::size_t valueEnd, JsonType known) {
        const std::size_t nameEnd = std::max(nameStart, colon.pos - 1);
        addMember(all.substr(nameStart, nameEnd - nameStart), true, source, colon.pos + 1, valueEnd, colon.entry, false,
            known);
    };
    JsonSource::SeparatorWalk walk;
    if (source->walk(nameStart, end, hint, walk)) {
        // One walk over the separators: the colon search passes over commas, the comma search
        // over colons.
        JsonSource::Hit hit {};
        bool colon = false;
        for (;;) {
            do {
                if (!walk.next(hit, colon))
                    return false;
            } while (!colon);
            const JsonSource::Hit nameColon = hit;
            bool comma = false;
            do
                comma = walk.next(hit, colon);
            while (comma && colon);
            const std::size_t valueEnd = comma ? hit.pos : end - 1;
            add(nameColon, valueEnd, walk.lastGroupSpanning(nameColon.pos + 1, valueEnd));
            if (!comma)
                return true;
            nameStart = hit.pos + 1;
        }
    }
    auto colon = source->find(nameStart, end, ':', hint);
    if (!colon)
        return false;
    for (;;) {
        const auto comma = source->find(colon->pos, end, ',', colon->entry);
        add(*colon, comma ? comma->pos : end - 1, JsonNull);
        if (!comma)
            return true;
        nameStart = comma->pos + 1;
        colon = source->find(nameStart, end, ':', comma->entry);
        if (!colon)
            return false;
    }
}

void JsonNodeData::addMember(std::string_view nameText, bool nameInSource, JsonSource* source, std::size_t valueStart,
    std::size_t valueEnd, uint32_t indexHint, bool arrayElement, JsonType known)
{
    std::string_view name;
    if (arrayElement && known == JsonNull) { // a known value starts with its bracket, not a comment
        const std::string_view all = source->text();
        const std::size_t skipped = skipJsonCommentStretches(all, valueStart, valueEnd);
        // The value's own searches start after the comments; an odd number of quotes in them turns
        // every quote that opened a string in the document's pairing into one that closes a string.
        const std::string_view comments = all.substr(valueStart, skipped - valueStart);
        if (std::count(comments.begin(), comments.end(), '"') % 2 != 0)
            indexHint = source->switchPairing(skipped, indexHint);
        valueStart = skipped;
    } else {
        const std::size_t skipped = skipJsonCommentStretches(nameText, 0, nameText.size());
        if (skipped < nameText.size()) {
            const std::string_view raw = nameText.substr(skipped + 1); // the opening quote, whatever it is
            if (hasJsonEscape(raw))
                name = source->unescapedCopy(raw);
            else
                name = nameInSource ? raw : source->copyText(raw);
        }
    }
    if (!inDocument || source != document) {
        // The member's document cannot count on this parent going with it.
        source->spoil();
        spoilDocument();
    }
    JsonNodeData* member = makeIn(source, name, valueStart, valueEnd - valueStart, indexHint, level + 1, known);
    if (document != nullptr)
        members.appendAdopted(member, *document);
    else
        members.appendAdopted(member); // a body made by code, given members from texts
}

std::string JsonNodeData::asString()
{
    fetch();
    return std::string(valueText());
}

double JsonNodeData::asNumber()
{
    fetch();
    switch (kind) {
    case JsonString:
        number = readJsonDecimal(valueText());
        return number;
    case JsonNumber:
        return number;
    case JsonBool:
        return flag ? 1 : 0;
    default:
        return 0;
    }
}

// Toward zero to 64 bits, then the low 32 bits. Values outside the 64-bit range (and NaN) give 0,
// tested before converting because the conversion itself would be undefined.
int32_t JsonNodeData::asInt()
{
    const double value = asNumber();
    if (!(value >= -0x1p63 && value < 0x1p63))
        return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(value)));
}

bool JsonNodeData::asBool()
{
    fetch();
    switch (kind) {
    case JsonNumber:
        return number >= 0.00001 || number <= -0.00001; // NaN is false
    case JsonBool:
        return flag;
    default:
        return false;
    }
}

void JsonNodeData::reset(JsonType type)
{
    spoilDocument();
    dropMembers();
    dropText();
    setKind(type);
    fetched = true;
    flag = false;
}

void JsonNodeData::setName(std::string_view name)
{
    spoilDocument();
    const std::string_view copy = ownCopy(name);
    dropName();
    nameData = copy.data();
    nameSize = static_cast<uint32_t>(copy.size());
    nameOwned = copy.data() != nullptr;
}

void JsonNodeData::setText(std::string_view value)
{
    const std::string_view copy = ownCopy(value); // before the reset: `value` may be this body's text
    reset(JsonString);
    textData = copy.data();
    textSize = static_cast<uint32_t>(copy.size());
    textOwned = copy.data() != nullptr;
}

void JsonNodeData::setNumber(double value, std::string_view form)
{
    setText(form);
    kind = JsonNumber; // both kinds keep the number slot
    number = value;
}

void JsonNodeData::setBool(bool value)
{
    reset(JsonBool);
    flag = value;
    setStaticText(value ? kTrueText : kFalseText);
}

void JsonNodeData::setNull()
{
    reset(JsonNull);
    setStaticText(kNullText);
}
