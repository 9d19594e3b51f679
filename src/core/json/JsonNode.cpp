/*
 * Implements the handle side of JSON values: a handle holds one counted reference, while texts,
 * members and counts are handled in the body it points to. Reads go through a fetch, which turns
 * raw text into a value or members on first need and may leave a null behind. Edits call own()
 * first and take pointers into the body only afterwards, because own() may replace the body with a
 * copy. The at and find lookups share slotAt and slotNamed; their const forms skip that copy.
 * Walks and comparisons of whole trees use work lists instead of recursion.
 */
#include "core/json/JsonNode.h"

#include "core/json/JsonNodeData.h"

#include <cassert>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

bool isContainer(JsonType type) { return type == JsonArray || type == JsonObject; }

// Folds only the letters A to Z, by arithmetic ('Q' is 81, 81 - 65 + 97 = 113, 'q'), so the locale
// has no say and non-ASCII bytes must match exactly.
bool equalNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Visits every body of a tree once without recursion; `visit` returns false to stop the walk.
// Members are those already cut out (unless `fetch` reads each body first). Bodies with more than
// one reference can be met on several paths and are remembered, so shared subtrees are walked once.
template <typename Visit> bool walkBodies(JsonNodeData* root, bool fetch, Visit visit)
{
    if (!isContainer(root->type()) && !fetch)
        return visit(root); // the common case of a scalar costs no allocation
    std::vector<JsonNodeData*> work {root};
    std::unordered_set<const JsonNodeData*> shared;
    while (!work.empty()) {
        JsonNodeData* body = work.back();
        work.pop_back();
        // A count of 1 means a single handle leads here, so only bodies with higher counts need
        // the set.
        if (body->refCount() > 1 && !shared.insert(body).second)
            continue;
        // Must come before the visit and the type test below: fetching cuts the members out of the
        // text, and malformed text turns the body into a null without any.
        if (fetch)
            body->fetch();
        if (!visit(body))
            return false;
        if (isContainer(body->type()))
            for (const JsonNode& child : body->children())
                work.push_back(const_cast<JsonNodeData*>(&child.data()));
    }
    return true;
}

} // namespace

JsonNode::JsonNode()
    : body(new JsonNodeData(JsonNull))
{
}

JsonNode::JsonNode(JsonType type)
    : body(new JsonNodeData(type))
{
}

// The text travels beside the number because a double cannot hold every 64-bit integer:
// 9007199254740993 is stored as 9007199254740992, while the text keeps the digits.
JsonNode::JsonNode(std::string_view name, double value, std::string_view text)
    : body(new JsonNodeData(JsonNull))
{
    body->setName(name);
    body->setNumber(value, text);
}

JsonNode::JsonNode(std::string_view name, std::string_view value)
    : body(new JsonNodeData(JsonNull))
{
    body->setName(name);
    body->setText(value);
}

// Building a string_view from a null pointer is undefined, hence the test before delegating.
JsonNode::JsonNode(std::string_view name, const char* value)
    : JsonNode(name, value != nullptr ? std::string_view(value) : std::string_view())
{
}

JsonNode::JsonNode(std::string_view name, bool value)
    : body(new JsonNodeData(JsonNull))
{
    body->setName(name);
    body->setBool(value);
}

JsonNode::JsonNode(const JsonNode& other)
    : body(other.body)
{
    body->retain();
}

// The new body is taken before the old one is given back: `other` may live inside the old tree.
JsonNode& JsonNode::operator=(const JsonNode& other)
{
    // Only the very same handle returns here. Two handles on one body go on, and their count rises
    // before it falls, so it cannot reach 0 in between.
    if (this == &other)
        return *this;
    JsonNodeData* old = body;
    old->spoilDocumentUnlessRoot(); // this handle may be a member's slot: the document loses the member
    body = other.body;
    body->retain();
    JsonNodeData::release(old);
    return *this;
}

JsonNode::~JsonNode() { JsonNodeData::release(body); }

// A body with one reference stays in place; with more, this handle moves to a deep copy and the
// old count drops by one. Pointers to members obtained before the call may then belong to the old
// body, so take them afterwards.
void JsonNode::own() { body = JsonNodeData::unshare(body); }

// Const because the handle stays the same; the body it points to is what changes, so other handles
// on that body see the value as read too.
JsonNodeData& JsonNode::fetched() const
{
    body->fetch();
    return *body;
}

std::string_view JsonNode::name() const { return body->name(); }
JsonType JsonNode::type() const { return fetched().type(); }
std::string JsonNode::asString() const { return body->asString(); }
int32_t JsonNode::asInt() const { return body->asInt(); }
double JsonNode::asNumber() const { return body->asNumber(); }
bool JsonNode::asBool() const { return body->asBool(); }

std::size_t JsonNode::size() const
{
    if (!isContainer(body->type()))
        return 0;
    body->fetch();
    // The type is tested again because reading can fail: [1:2] counts as an array by its brackets,
    // but the colon makes it null when it is cut, and the size is 0.
    return isContainer(body->type()) ? body->children().size() : 0;
}

bool JsonNode::empty() const { return size() == 0; }

JsonNode* JsonNode::begin()
{
    // end() does the same, and finds nothing to copy if begin() has just done it. Copying the
    // handle between the two calls would make end() unshare again and return a pointer into a
    // different member array.
    own();
    return isContainer(fetched().type()) ? body->children().begin() : nullptr;
}

JsonNode* JsonNode::end()
{
    own();
    return isContainer(fetched().type()) ? body->children().end() : nullptr;
}

const JsonNode* JsonNode::begin() const { return isContainer(fetched().type()) ? body->children().begin() : nullptr; }
const JsonNode* JsonNode::end() const { return isContainer(fetched().type()) ? body->children().end() : nullptr; }

void JsonNode::clear()
{
    // Leaves before own(), so clearing an empty value or a scalar copies nothing.
    if (size() == 0)
        return;
    own();
    body->editChildren().releaseAll();
}

// Both conversions read the value first, so that the result never depends on whether somebody has
// looked at the value before.
JsonNode JsonNode::asArray() const
{
    switch (type()) {
    case JsonArray:
        return *this;
    case JsonObject: {
        JsonNode copy = duplicate();
        copy.body->setContainerType(JsonArray);
        for (JsonNode& member : copy.body->editChildren()) {
            member.own();
            // Array elements carry no name, and operator== compares names, so a leftover one would
            // make this array differ from the same array read from text.
            member.body->setName({});
        }
        return copy;
    }
    default:
        return JsonNode(JsonArray);
    }
}

JsonNode JsonNode::asObject() const
{
    switch (type()) {
    case JsonObject:
        return *this;
    case JsonArray: {
        JsonNode copy = duplicate();
        // The members keep their empty names, so a search for the empty name finds the first of
        // them.
        copy.body->setContainerType(JsonObject);
        return copy;
    }
    default:
        return JsonNode(JsonObject);
    }
}

JsonNode JsonNode::duplicate() const
{
    // The extra reference forces unshare() to copy even a body with a single owner: the count goes
    // from 1 to 2, the copy is made, and unshare() takes the count back to 1.
    body->retain();
    return JsonNode(Adopt {}, JsonNodeData::unshare(body));
}

void JsonNode::setNumber(double value)
{
    own();
    body->setNumber(value, jsonNumberText(value));
}

void JsonNode::setString(std::string_view value)
{
    // `value` may view this body's own text: if own() copies, the other handles keep the old text
    // alive, and setText() copies its argument before dropping anything.
    own();
    body->setText(value);
}

void JsonNode::setBool(bool value)
{
    own();
    body->setBool(value);
}

void JsonNode::nullify()
{
    own();
    body->setNull();
}

void JsonNode::cast(JsonType target)
{
    if (type() == target)
        return;
    switch (target) {
    case JsonNull:
        nullify();
        break;
    case JsonString:
        setString(asString());
        break;
    case JsonNumber:
        setNumber(asNumber());
        break;
    case JsonBool:
        // Only a true bool or a number at least 0.00001 away from zero gives true here; strings,
        // arrays and objects become false.
        setBool(asBool());
        break;
    case JsonArray:
    case JsonObject: {
        // A string rather than a view, since the assignment below can free the body that holds the
        // name.
        const std::string keep(name());
        *this = target == JsonArray ? asArray() : asObject();
        // A converted array or object keeps its name through the deep copy; only the new empty
        // container made from a scalar has lost it.
        if (name() != keep) {
            own();
            body->setName(keep);
        }
        break;
    }
    default:
        break;
    }
}

void JsonNode::insert(const JsonNode& child, bool front)
{
    JsonNode added(child); // `child` may be a member of this very value
    // When `child` is this handle, `added` has raised the count to at least 2, so own() moves this
    // handle to a copy and the old value is inserted as a snapshot.
    own();
    if (!isContainer(fetched().type()))
        return;
    JsonNodeData* target = body;
    // The walk stops with false on meeting the target, as in root.at("a").pushBack(root), where
    // root's tree holds the body being extended. Members still unread are skipped, since plain
    // text cannot contain an existing body.
    const bool containsTarget = !walkBodies(added.body, false, [target](JsonNodeData* b) { return b != target; });
    if (containsTarget)
        added = added.duplicate();
    if (front)
        body->editChildren().prepend(added.body);
    else
        body->editChildren().append(added.body);
}

void JsonNode::pushBack(const JsonNode& child) { insert(child, false); }
void JsonNode::pushFront(const JsonNode& child) { insert(child, true); }

// Returns a writable slot from a const method, so non-const callers must call own() first;
// otherwise a change through the slot would show in every handle sharing the body.
JsonNode* JsonNode::slotAt(std::size_t index) const
{
    if (!isContainer(fetched().type()) || index >= body->children().size())
        throw std::out_of_range("");
    return body->children().begin() + index;
}

JsonNode* JsonNode::slotNamed(std::string_view name, bool ignoreCase) const
{
    if (!isContainer(fetched().type()))
        return nullptr;
    // A linear search in which the first of several equal names wins, unlike readJsonInts, where
    // the last one does.
    for (JsonNode& member : body->children())
        if (ignoreCase ? equalNoCase(member.name(), name) : member.name() == name)
            return &member;
    return nullptr;
}

static JsonNode& found(JsonNode* slot)
{
    if (slot == nullptr)
        throw std::out_of_range("");
    return *slot;
}

JsonNode& JsonNode::at(std::size_t index)
{
    own();
    return *slotAt(index);
}

const JsonNode& JsonNode::at(std::size_t index) const { return *slotAt(index); }

JsonNode& JsonNode::at(std::string_view name)
{
    own();
    return found(slotNamed(name, false));
}

const JsonNode& JsonNode::at(std::string_view name) const { return found(slotNamed(name, false)); }

JsonNode& JsonNode::atNoCase(std::string_view name)
{
    // The copy is made before the search, so a shared body is unshared even when the name is
    // missing and found() throws.
    own();
    return found(slotNamed(name, true));
}

const JsonNode& JsonNode::atNoCase(std::string_view name) const { return found(slotNamed(name, true)); }

JsonNode* JsonNode::find(std::string_view name)
{
    own();
    return slotNamed(name, false);
}

const JsonNode* JsonNode::find(std::string_view name) const { return slotNamed(name, false); }

JsonNode* JsonNode::findNoCase(std::string_view name)
{
    own();
    return slotNamed(name, true);
}

const JsonNode* JsonNode::findNoCase(std::string_view name) const { return slotNamed(name, true); }

JsonNode& JsonNode::operator[](std::size_t index)
{
    own();
    // An unread array has no members yet, so this must precede children(). The assert vanishes in
    // builds with NDEBUG, leaving the index unchecked.
    fetched();
    assert(isContainer(body->type()) && index < body->children().size());
    return body->children().begin()[index];
}

const JsonNode& JsonNode::operator[](std::size_t index) const
{
    fetched();
    assert(isContainer(body->type()) && index < body->children().size());
    return body->children().begin()[index];
}

// `slot` must lie in the current body's members, since the index is its distance from their start;
// callers therefore call own() before looking it up. The removed member's reference passes to the
// returned handle without a retain.
JsonNode JsonNode::removeSlot(JsonNode* slot)
{
    const auto index = static_cast<uint32_t>(slot - body->children().begin());
    return JsonNode(Adopt {}, body->editChildren().removeAt(index));
}

JsonNode JsonNode::pop(std::size_t index)
{
    own();
    return removeSlot(slotAt(index));
}

JsonNode JsonNode::pop(std::string_view name)
{
    own();
    return removeSlot(&found(slotNamed(name, false)));
}

JsonNode JsonNode::popNoCase(std::string_view name)
{
    own();
    return removeSlot(&found(slotNamed(name, true)));
}

// Pairs are compared from a work list, not by recursion, so deep trees need no stack.
bool JsonNode::operator==(const JsonNode& other) const
{
    std::vector<std::pair<JsonNodeData*, JsonNodeData*>> work {{body, other.body}};
    while (!work.empty()) {
        const auto [a, b] = work.back();
        work.pop_back();
        // One body equals itself without being read, even if it holds NaN; two separate NaN bodies
        // compare unequal below.
        if (a == b)
            continue;
        if (a->type() != b->type() || a->name() != b->name())
            return false;
        if (a->type() == JsonNull)
            continue;
        a->fetch();
        b->fetch();
        if (a->type() != b->type()) // one of them turned out to be null when read
            return false;
        switch (a->type()) {
        case JsonString:
            if (a->valueText() != b->valueText())
                return false;
            break;
        case JsonNumber: {
            // Equal values count as equal too, which the difference alone misses for infinities.
            const double difference = a->value() - b->value();
            // The texts play no part, so 1 and 1.0 are equal. The tolerance does not carry over: 0
            // equals 0.000008 and that equals 0.000016, yet 0 and 0.000016 differ.
            if (a->value() != b->value() && !(difference > -0.00001 && difference < 0.00001))
                return false;
            break;
        }
        case JsonBool:
            if (a->truth() != b->truth())
                return false;
            break;
        case JsonArray:
        case JsonObject: {
            const JsonChildren& left = a->children();
            const JsonChildren& right = b->children();
            if (left.size() != right.size())
                return false;
            // Members are paired by position, so objects holding the same names in a different
            // order are unequal.
            for (uint32_t i = 0; i < left.size(); ++i)
                work.emplace_back(left.begin()[i].body, right.begin()[i].body);
            break;
        }
        default:
            break;
        }
    }
    return true;
}

void JsonNode::merge(JsonNode& other)
{
    if (body == other.body)
        return;
    // Dropping the body with fewer references makes it likelier to be freed: with counts 1 and 3,
    // this handle's body goes and the other's count becomes 4. Further handles on the dropped body
    // stay there.
    if (body->refCount() <= other.body->refCount())
        *this = other;
    else
        other = *this;
}

void JsonNode::merge(std::size_t count, JsonNode* const* handles)
{
    for (std::size_t i = 0; i < count; ++i)
        if (handles[i] != nullptr && handles[i]->body != body)
            *handles[i] = *this;
}

void JsonNode::preparse()
{
    // The walk's fetch does the work; the visitor returns true only to keep it going. Deep copies
    // cost more afterwards, as they copy each cut member instead of pointing at unread text.
    walkBodies(body, true, [](JsonNodeData*) { return true; });
}

template <std::size_t N>
static void readJsonInts(const JsonNode& node, const char* const (&keys)[N], int32_t* const (&outputs)[N])
{
    // The const reference selects the const begin() and end(), so a shared node is read without a
    // copy. For {"x":1,"x":2.9} the output is first 1, then 2.
    for (const JsonNode& member : node)
        for (std::size_t k = 0; k < N; ++k)
            if (member.name() == keys[k]) {
                *outputs[k] = member.asInt();
                break;
            }
}

void readJsonPoint(const JsonNode& node, int32_t& x, int32_t& y) { readJsonInts(node, {"x", "y"}, {&x, &y}); }

void readJsonColor(const JsonNode& node, int32_t& r, int32_t& g, int32_t& b)
{
    readJsonInts(node, {"r", "g", "b"}, {&r, &g, &b});
}

void readJsonAlignment(const JsonNode& node, int32_t& out)
{
    // Arrays and objects give an empty text and so end at 0. Unlike the two readers above, this
    // one overwrites `out` in every case, so a default set beforehand is lost.
    const std::string word = node.asString();
    if (word == "right")
        out = 2;
    else if (word == "left")
        out = 1;
    else if (word == "top")
        out = 3;
    else if (word == "bottom")
        out = 4;
    else
        out = 0;
}
