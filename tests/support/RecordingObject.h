#pragma once
// A stage object for tests: every protocol call is appended to a shared log, its persistent fields
// cover each field type, and its validity, area and blocking are set by the test. ScopedObjectKind
// lends it a kind of the registry for the length of a test and gives the kind back afterwards.

#include "objects/GameObject.h"
#include "objects/ObjectTypeRegistry.h"
#include "support/ScopedFactoryStandIn.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class RecordingObject : public Objects::GameObject
{
public:
    RecordingObject(int32_t col, int32_t row, std::shared_ptr<std::vector<std::string>> log)
        : GameObject(col, row)
        , log(std::move(log))
    {
        note("construct");
    }

    SerialFieldList fields() override
    {
        return {makeInt32Field(number), makeStringField(text), makeBoolField(flag), makeInt16Field(small),
            makeByteField(tiny)};
    }
    std::vector<PropertyDescriptor> editorProperties() override
    {
        if (!withProperties)
            return {};
        PropertyDescriptor numberRow;
        numberRow.kind = PropInt32;
        numberRow.label = "Number";
        numberRow.min = -100;
        numberRow.max = 100;
        numberRow.target = &number;
        numberRow.defaultValue = 42;
        PropertyDescriptor textRow;
        textRow.kind = PropString;
        textRow.label = "Text";
        textRow.max = 16;
        textRow.target = &text;
        textRow.defaultText = "from the list";
        return {numberRow, textRow};
    }
    bool isValid() override { return number >= 0; }
    bool isValidOnLoad() override
    {
        note("isValidOnLoad");
        return GameObject::isValidOnLoad();
    }
    void onCloned() override { note("onCloned(number=" + std::to_string(number) + ")"); }
    void afterLoad() override { note("afterLoad(number=" + std::to_string(number) + ")"); }
    void reset() override { note("reset"); }
    void buildVisuals() override { note("buildVisuals"); }
    void update() override
    {
        note("update");
        if (onUpdate)
            onUpdate(*this);
    }
    int32_t width() override { return areaWidth; }
    int32_t height() override { return areaHeight; }
    bool blocksCell(int32_t, int32_t, int32_t flags) override { return (flags & blockFlags) != 0; }

    void note(const std::string& what) { log->push_back(what + "@" + std::to_string(col) + "," + std::to_string(row)); }

    std::shared_ptr<std::vector<std::string>> log;
    int32_t number = 7;
    std::string text = "constructed";
    bool flag = false;
    int16_t small = -3;
    uint8_t tiny = 9;
    int32_t areaWidth = 1;
    int32_t areaHeight = 1;
    int32_t blockFlags = 0;
    std::function<void(RecordingObject&)> onUpdate;
    // Class-wide, as a real class's property list is: tests switch it per scope.
    static inline bool withProperties = false;
};

class ScopedObjectKind
{
public:
    // Kind 13 has a name and no factory in the game, so a test may borrow it.
    static constexpr ObjectType kKind = 13;

    explicit ScopedObjectKind(ObjectType kind = kKind)
        : ScopedObjectKind(kind, [](int32_t col, int32_t row, std::shared_ptr<std::vector<std::string>> log) {
            return std::make_unique<RecordingObject>(col, row, std::move(log));
        })
    {
    }
    // The kind makes objects of a class derived from RecordingObject, sharing the scope's log.
    using Maker = std::function<std::unique_ptr<RecordingObject>(
        int32_t col, int32_t row, std::shared_ptr<std::vector<std::string>> log)>;
    ScopedObjectKind(ObjectType kind, Maker make)
        : kind(kind)
        , log(std::make_shared<std::vector<std::string>>())
        , standIn(kind, [shared = log, make](ObjectHost&, int32_t col, int32_t row) {
            return std::unique_ptr<Objects::GameObject>(make(col, row, shared));
        })
    {
    }
    ScopedObjectKind(const ScopedObjectKind&) = delete;
    ScopedObjectKind& operator=(const ScopedObjectKind&) = delete;

    ObjectType kind;
    std::shared_ptr<std::vector<std::string>> log;

private:
    ScopedFactoryStandIn standIn;
};
