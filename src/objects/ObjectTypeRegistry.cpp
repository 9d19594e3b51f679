/*
 * Turns kind numbers and names into live objects. Names are hashed into a lookup map once, and
 * factories sit in a vector indexed by the kind number. create, createFromProperties and both
 * editor entry points obtain their object from make, fill in its properties, then run settles, and
 * hand over a result only when that succeeds. The editor entry points place the current
 * PropertyDialog between making and settling. A kind's factory has to be registered, or stood in
 * for, before an object of that kind is asked for.
 */
#include "objects/ObjectTypeRegistry.h"

#include "core/FatalError.h"
#include "core/Log.h"
#include "core/NameHash.h"
#include "objects/ObjectRecord.h"
#include "objects/PropertyDialog.h"

#include <utility>

// The position of a name is its kind number, so a name inserted in the middle shifts every kind
// after it. A new name goes at the end together with a larger kObjectTypeCount; raising the count
// alone would leave a null entry, which the constructor would then hash.
const char* const objectTypeNames[kObjectTypeCount] = {
    "invalid", // 0
    "deco_top", "deco_bottom", "deco_left", "deco_right", "deco_over", "health_mushroom", "basic_chest", "basic_bomb",
    "rolling_bomb",
    "portal_door", // 10
    "foreman", "portal_exit", "reserved", "ability_container", "gem_holder", "scripted_sequence", "camera_block",
    "shell_bomb", "checkpoint",
    "gbursti", // 20
    "relic", "script_marker", "cond_deleter", "hint_zone", "butterfly", "mushboom_up", "mushboom_down", "mushboom_left",
    "mushboom_right",
    "deco_under", // 30
    "portal_entry", "portal_intrastage", "kill_zone", "deco_anime_backest", "deco_anime_back", "deco_anime_front",
    "pearl_holder", "miner_hildi", "miner_macoran",
    "miner_grayson", // 40
    "miner_rederix", "deco_under_dark", "cond_flagged_deleter", "camera_collide", "camera_flagged_collide",
    "trig_flag_set", "trig_flag_inc", "trig_flag_dec", "mole_office",
    "miner_hamm", // 50
    "light_fixture", "light_point", "light_deco", "light_under", "light_amb_zone", "cutscene", "miner_wotan",
    "trigger_cutscene", "pearl_holder_evil",
    "bg_changer", // 60
    "promo_screen", "effect_backest", "effect_back", "effect_front", "block_spawner", "column_front", "column_back",
    "column_backest", "light_fixture_under",
    "light_tile_watcher", // 70
    "portal_fast_travel", "cond_obj_deleter", "miner_rival", "rival_waypoint", "waterfall_back", "waterfall_backest",
    "waterfall_front", "boss_drill", "tile_pile",
    "static_water", // 80
    "varaha", "row_front", "row_back", "row_backest", "trig_stomp_flag_set", "trig_obj_flag_set", "trig_intr_flag_set",
    "critter_backest", "critter_back",
    "critter_front", // 90
    "lore", "deco_static_backest", "deco_static_back", "deco_static_front", "nineslice_backest", "nineslice_back",
    "nineslice_front", "grinder", "npc_archer",
    "npc_matheson", // 100
    "npc_doorhill", "npc_cold", "npc_mowg", "npc_swartz", "npc_adrick", "npc_kintyre", "npc_cletus", "npc_porcino",
    "trigger_meta",
    "npc_fisher", // 110
    "fx_drips", "fx_sparks", "fx_motes", "trig_block_flag_set",
    "npc_cultist", // 115
};

namespace {

class UnchangedPropertyDialog final : public PropertyDialog
{
public:
    int32_t show(std::vector<PropertyDescriptor>& properties, const char*, int32_t editing, wxWindow*) override
    {
        // With editing 0 the members receive the rows' defaults; otherwise each row is written
        // back from its own member. The answer is never -1, so with this dialog current the editor
        // entry points do not take their cancel branch.
        applyUnchangedProperties(properties, editing != 0);
        return 1;
    }
};

std::string kindLabel(ObjectType kind)
{
    // Kind 10 gives "portal_door" (10) with the name in quotes, while 200 has no name and gives
    // just 200, so a message can be built for a bad kind too.
    const char* name = ObjectTypeRegistry::nameOf(kind);
    return name ? std::string("\"") + name + "\" (" + std::to_string(kind) + ")" : std::to_string(kind);
}

// The last two steps of every creation: the properties are in place, then the object says whether
// it may exist.
bool settles(Objects::GameObject& object)
{
    // afterLoad also runs on an object that is then refused, so whatever it does happens before
    // the verdict is known.
    object.afterLoad();
    return object.isValidOnLoad();
}

} // namespace

ObjectTypeRegistry::ObjectTypeRegistry()
    : factories(kObjectTypeCount)
{
    // Kind 0 is entered as well, so the name "invalid" answers 0 just as an unknown name does.
    // emplace keeps the first kind when two hashes are equal, so the table's names need distinct
    // hashes for each to be found.
    for (ObjectType kind = 0; kind < kObjectTypeCount; ++kind)
        byName.emplace(NameHash(objectTypeNames[kind]).value, kind);
}

ObjectTypeRegistry& ObjectTypeRegistry::instance()
{
    // Built by whichever static initialiser registers first; a function-local static is made once
    // whatever the order of the initialisers.
    static ObjectTypeRegistry registry;
    return registry;
}

ObjectType ObjectTypeRegistry::typeByName(const char* name) const
{
    if (!name)
        return kObjectInvalid;
    // An unknown name answers 0 without being remembered, so names read from data cannot grow the
    // table.
    const auto found = byName.find(NameHash(name).value);
    return found == byName.end() ? kObjectInvalid : found->second;
}

const char* ObjectTypeRegistry::nameOf(ObjectType kind) { return isKnownKind(kind) ? objectTypeNames[kind] : nullptr; }

void ObjectTypeRegistry::registerFactory(ObjectType kind, ObjectFactory factory)
{
    if (!isKnownKind(kind)) {
        logWarning("object kinds: a factory for kind " + std::to_string(kind) + " outside 0..115 was not registered");
        return;
    }
    // The test looks at the slot's content, so a slot that was given an empty factory still counts
    // as free.
    if (factories[size_t(kind)])
        fatalError("object kind " + kindLabel(kind) + " is registered twice");
    factories[size_t(kind)] = std::move(factory);
}

ObjectKindRegistration::ObjectKindRegistration(const char* name, ObjectFactory factory, ObjectTypeRegistry& registry)
{
    const ObjectType kind = registry.typeByName(name);
    // The name "invalid" is in the table but maps to 0, so a class claiming it is stopped here
    // like one with an unknown name.
    if (kind == kObjectInvalid)
        fatalError(std::string("object kind \"") + (name ? name : "") + "\" is not in the kinds table");
    registry.registerFactory(kind, std::move(factory));
}

bool ObjectTypeRegistry::hasFactory(ObjectType kind) const
{
    if (!isKnownKind(kind))
        return false;
    const ObjectFactory* standIn = Current<ObjectFactoryStandIns>::get().standInFor(kind);
    return standIn ? bool(*standIn) : bool(factories[size_t(kind)]);
}

ObjectFactory ObjectTypeRegistry::factoryOf(ObjectType kind) const
{
    if (!isKnownKind(kind))
        return ObjectFactory();
    if (const ObjectFactory* standIn = Current<ObjectFactoryStandIns>::get().standInFor(kind))
        return *standIn;
    return factories[size_t(kind)];
}

int32_t ObjectTypeRegistry::registeredCount() const
{
    int32_t count = 0;
    for (const auto& factory : factories)
        count += factory ? 1 : 0;
    return count;
}

std::shared_ptr<Objects::GameObject> ObjectTypeRegistry::make(
    ObjectHost& stage, ObjectType kind, int32_t col, int32_t row) const
{
    // This has to come before the vector is indexed: a kind of -1 cast to size_t would be a huge
    // index.
    if (!isKnownKind(kind)) {
        logWarning("object kinds: kind " + std::to_string(kind) + " is outside 0..115; the object was not made");
        return nullptr;
    }
    // Referred to, not copied: a stage load makes thousands of objects.
    const ObjectFactory* standIn = Current<ObjectFactoryStandIns>::get().standInFor(kind);
    const ObjectFactory& factory = standIn ? *standIn : factories[size_t(kind)];
    if (!factory) {
        logWarning("object kinds: kind " + kindLabel(kind) + " has no factory; the object was not made");
        return nullptr;
    }
    // A factory may itself answer null, which is passed on without a warning. Otherwise the object
    // is attached here, before its blob, dialog or afterLoad, so those later steps can already
    // rely on its host.
    std::shared_ptr<Objects::GameObject> object = factory(stage, col, row);
    if (object)
        object->attachTo(stage);
    return object;
}

bool ObjectTypeRegistry::create(
    ObjectHost& stage, ObjectType kind, int32_t col, int32_t row, std::shared_ptr<Objects::GameObject>& out)
{
    // An empty blob and no clone flag reduce the shared path to make followed by settles.
    return createFromProperties(stage, kind, col, row, {}, out, false);
}

bool ObjectTypeRegistry::createFromProperties(ObjectHost& stage, ObjectType kind, int32_t col, int32_t row,
    std::span<const uint8_t> blob, std::shared_ptr<Objects::GameObject>& out, bool isClone)
{
    // Clearing first means every early return leaves `out` empty, even when the caller passed in a
    // pointer that held an older object.
    out.reset();
    std::shared_ptr<Objects::GameObject> object = make(stage, kind, col, row);
    if (!object)
        return false;
    // Without a blob the members stay as the factory left them.
    if (!blob.empty())
        deserializeFields(*object, blob);
    // onCloned runs after the blob so that it sees the values copied from the source, and before
    // afterLoad so that afterLoad works with whatever it changed.
    if (isClone)
        object->onCloned();
    // On refusal the local pointer goes out of scope, which drops this function's hold on the
    // object.
    if (!settles(*object))
        return false;
    out = std::move(object);
    return true;
}

int32_t ObjectTypeRegistry::showDialog(
    std::vector<PropertyDescriptor>& properties, ObjectType kind, int32_t editing, wxWindow* parent)
{
    return Current<PropertyDialog>::get().show(properties, nameOf(kind), editing, parent);
}

int32_t ObjectTypeRegistry::createInEditor(ObjectHost& stage, int32_t col, int32_t row, ObjectType kind,
    std::shared_ptr<Objects::GameObject>& out, wxWindow* parent)
{
    out.reset();
    std::shared_ptr<Objects::GameObject> object = make(stage, kind, col, row);
    if (!object)
        return kEditorRefused;
    // The rows point straight into the object's members, so the object has to stay alive until the
    // dialog has written them.
    std::vector<PropertyDescriptor> properties = object->editorProperties();
    // A class without rows skips the dialog and so cannot be cancelled. Only -1 counts as a
    // cancel; any other answer carries on.
    if (!properties.empty() && showDialog(properties, kind, 0, parent) == -1)
        return kEditorCancelled;
    if (!settles(*object))
        return kEditorRefused;
    out = std::move(object);
    return kEditorDone;
}

// The shared object is changed in place and never replaced, so every other holder of it sees the
// edit. All steps that can be cancelled or refused work on the copy, which is why they can simply
// return.
int32_t ObjectTypeRegistry::editInEditor(
    ObjectType kind, std::shared_ptr<Objects::GameObject>& object, wxWindow* parent)
{
    if (!object)
        return kEditorRefused;
    // The copy is made for this same host, since a factory may read its defaults from the stage.
    ObjectHost* stage = object->host();
    if (!stage) {
        logWarning("object kinds: an object of kind " + kindLabel(kind) + " belongs to no stage; it was not edited");
        return kEditorRefused;
    }
    std::shared_ptr<Objects::GameObject> copy = make(*stage, kind, object->col, object->row);
    if (!copy)
        return kEditorRefused;
    // The blob replaces the factory defaults with the object's present values. The rows are taken
    // from the copy afterwards, so the dialog writes into the copy and not into `object`.
    deserializeFields(*copy, objectBlob(*object));
    std::vector<PropertyDescriptor> properties = copy->editorProperties();
    if (!properties.empty() && showDialog(properties, kind, 1, parent) == -1)
        return kEditorCancelled;
    if (!settles(*copy))
        return kEditorRefused;
    // The copy has been through afterLoad by now, so changes that step made to blob fields are
    // written back too. Only what the blob holds crosses over.
    deserializeFields(*object, objectBlob(*copy));
    return kEditorDone;
}

template <> ObjectFactoryStandIns& Current<ObjectFactoryStandIns>::standIn()
{
    class None final : public ObjectFactoryStandIns
    {
    public:
        // Null for every kind sends the registry to its registered factories.
        const ObjectFactory* standInFor(ObjectType) const override { return nullptr; }
    };
    static None none;
    return none;
}

template <> PropertyDialog& Current<PropertyDialog>::standIn()
{
    static UnchangedPropertyDialog unchanged;
    return unchanged;
}
