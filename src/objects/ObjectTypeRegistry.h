#pragma once
// The object kinds: a fixed table of 116 names (index = ObjectType) and one factory per kind, with
// the creation protocol every object goes through: factory, blob, onCloned, afterLoad,
// isValidOnLoad. One registry per program, built by the first registration (each kind's source
// file registers its factory from a static initialiser; the layer's object library keeps every
// such file linked). Never changed after start-up; GUI thread only.

#include "core/Current.h"
#include "objects/GameObject.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

class ObjectHost;
class wxWindow;

constexpr int32_t kObjectTypeCount = 116;

// The kind names, index = ObjectType; the editor's palette lists them all.
extern const char* const objectTypeNames[kObjectTypeCount];

// Makes a new object of one fixed class at a cell of a stage, every member at its default. The
// stage is the host the object is made for (a kind whose defaults come from the stage, such as the
// tile a block spawner keeps, reads it here); the registry attaches the object to it. Objects are
// shared (the list, the index and scripts hold them): a factory makes each with its count in one
// allocation (std::make_shared), which a stage load of thousands of objects makes and frees.
using ObjectFactory = std::function<std::shared_ptr<Objects::GameObject>(ObjectHost& stage, int32_t col, int32_t row)>;

// Factories standing in for those of some kinds, for as long as a test holds one current: the
// registry makes those kinds with them instead of the registered ones (a test recording what an
// ability spawns, or making a kind of its own). A test installs its stand-ins with a
// Current<ObjectFactoryStandIns>::Scope; the stand-in of the service itself stands in for nothing.
class ObjectFactoryStandIns
{
public:
    virtual ~ObjectFactoryStandIns() = default;
    // The factory to make the kind with instead of the registered one, or null.
    virtual const ObjectFactory* standInFor(ObjectType kind) const = 0;
};
template <> ObjectFactoryStandIns& Current<ObjectFactoryStandIns>::standIn();

class ObjectTypeRegistry
{
public:
    // Results of the editor entry points.
    static constexpr int32_t kEditorDone = 0;
    static constexpr int32_t kEditorCancelled = 1;
    static constexpr int32_t kEditorRefused = 2;

    // An empty registry over the kinds table. Tests make their own; the game uses instance().
    ObjectTypeRegistry();

    static ObjectTypeRegistry& instance();

    // The kind of a name; 0 ("invalid") for a name in no table.
    ObjectType typeByName(const char* name) const;
    // The name of a kind, null outside 0..115.
    static const char* nameOf(ObjectType kind);
    static bool isKnownKind(ObjectType kind) { return kind >= 0 && kind < kObjectTypeCount; }

    // Stores the factory of a kind (a static initialiser of the class's source file). A kind
    // outside the table is refused with a warning; a second factory for one kind is a programming
    // error (two classes claiming one name) and stops the program at start-up.
    void registerFactory(ObjectType kind, ObjectFactory factory);
    // Whether the kind can be made (a current stand-in's factory, else the registered one).
    bool hasFactory(ObjectType kind) const;
    // The factory a kind is made with: a current stand-in's, else the registered one (empty when
    // it has none or the kind is outside the table).
    ObjectFactory factoryOf(ObjectType kind) const;
    // How many kinds have a factory.
    int32_t registeredCount() const;

    // Factory (for `stage`, which the object knows from then on), afterLoad, isValidOnLoad. True:
    // `out` holds the object; false: it was dropped and `out` is empty. A kind outside the table or
    // without a factory is refused with a warning. The object is made for the stage, not taken in:
    // the caller inserts or queues it.
    [[nodiscard]] bool create(
        ObjectHost& stage, ObjectType kind, int32_t col, int32_t row, std::shared_ptr<Objects::GameObject>& out);
    // As `create`, with the field blob read in after the factory and onCloned for a clone.
    [[nodiscard]] bool createFromProperties(ObjectHost& stage, ObjectType kind, int32_t col, int32_t row,
        std::span<const uint8_t> blob, std::shared_ptr<Objects::GameObject>& out, bool isClone);
    // Places a new object of the editor's map `stage` from the palette: factory, the current
    // PropertyDialog (when the class has properties), afterLoad, isValidOnLoad. 0 (kEditorDone)
    // with the object in `out`, 1 when the dialog was cancelled, 2 when the object was refused;
    // `out` is empty unless 0.
    int32_t createInEditor(ObjectHost& stage, int32_t col, int32_t row, ObjectType kind,
        std::shared_ptr<Objects::GameObject>& out, wxWindow* parent);
    // Edits an existing object on a scratch copy made through its blob for the object's own stage;
    // only a confirmed and valid copy's blob is written back into `object` (which gets no
    // afterLoad). Results as above; on 1 and 2 the object is untouched. An object of no stage is
    // refused.
    int32_t editInEditor(ObjectType kind, std::shared_ptr<Objects::GameObject>& object, wxWindow* parent);

private:
    // The kind's factory's new object, attached to `stage`, or null (with a warning) for a kind
    // that has none.
    std::shared_ptr<Objects::GameObject> make(ObjectHost& stage, ObjectType kind, int32_t col, int32_t row) const;
    static int32_t showDialog(
        std::vector<PropertyDescriptor>& properties, ObjectType kind, int32_t editing, wxWindow* parent);

    std::unordered_map<uint32_t, ObjectType> byName;
    std::vector<ObjectFactory> factories;
};

// One kind's registration by its name in the kinds table, as a static object in the class's source
// file in objects/kinds/ (which nothing else includes):
//   const ObjectKindRegistration kRegistered("deco_top", objectFactory<DecoTop>());
// A name the table does not hold, or a kind registered twice, is a programming error and stops the
// program at start-up.
struct ObjectKindRegistration
{
    ObjectKindRegistration(
        const char* name, ObjectFactory factory, ObjectTypeRegistry& registry = ObjectTypeRegistry::instance());
};

// The factory of a class constructed with (stage, col, row, extra...) when it has that
// constructor (its defaults come from the stage), else with (col, row, extra...).
template <typename T, typename... Extra> ObjectFactory objectFactory(Extra... extra)
{
    return [=](ObjectHost& stage, int32_t col, int32_t row) -> std::shared_ptr<Objects::GameObject> {
        if constexpr (std::is_constructible_v<T, ObjectHost&, int32_t, int32_t, Extra...>)
            return std::make_shared<T>(stage, col, row, extra...);
        else
            return std::make_shared<T>(col, row, extra...);
    };
}
