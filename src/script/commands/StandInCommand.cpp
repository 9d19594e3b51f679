// Stand-ins for the commands whose behaviour is not built yet: every name of the command table gets
// one, made from its row's argument list, and a command class that registers its name replaces it
// (CutComRegistry::registerStandIn never displaces one). A stand-in parses its line like the real
// command, keeps every argument in its fields, in order, so its line loads and runs from its blob,
// and does nothing when it runs; loading its line says so in the log.
#include "core/FatalError.h"
#include "core/NameHash.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/CutComTable.h"
#include "script/CutsceneController.h"
#include "script/ScriptArgs.h"

#include <bit>
#include <memory>
#include <string>
#include <vector>

namespace {

// Turns each row of the command table into a factory that builds a command from argument
// descriptions instead of hand-written fields. The constructor makes one slot per described
// argument and fills in its preset; parse() then reads the line over those slots, and fields()
// exposes the same slots, in the same order, for serialising. The slots are the state these steps
// share. Their vector gets its size once and is not resized, because the argument reader works on
// references into it.
class StandInCommand final : public CutCom
{
public:
    StandInCommand(const char* name, const std::shared_ptr<const std::vector<CutComArgSpec>>& specs)
        : name(name)
        , slots(specs->size())
    {
        for (size_t i = 0; i < specs->size(); ++i) {
            const CutComArgSpec& spec = (*specs)[i];
            Slot& slot = slots[i];
            slot.kind = spec.kind;
            slot.optional = spec.optional;
            if (!spec.preset.empty()) {
                ScriptArgs preset(spec.preset.c_str(), nullptr);
                addTo(preset, slot, false);
                if (!parseScriptArgs(preset))
                    fatalError(
                        "the preset \"" + spec.preset + "\" of the script command \"" + name + "\" does not read");
                // fields() exposes the bits and not the float, so they must be refreshed after
                // every read into real. A preset of 1.0 gives 0x3F800000.
                slot.floatBits = std::bit_cast<uint32_t>(slot.real);
            }
        }
    }

    SerialFieldList fields() override
    {
        // The order and number of entries follow the slots alone, so changing a row's arguments
        // changes its layout. An Int, a Location and a Rect give 1 + 2 + 4 = 7 entries.
        SerialFieldList list;
        for (Slot& slot : slots) {
            switch (slot.kind) {
            case ScriptArgKind::Int:
            case ScriptArgKind::Direction:
                list.push_back(makeInt32Field(slot.number));
                break;
            case ScriptArgKind::Name:
            case ScriptArgKind::Colour:
                list.push_back(makeInt32Field(slot.word));
                break;
            case ScriptArgKind::Float:
                list.push_back(makeInt32Field(slot.floatBits));
                break;
            case ScriptArgKind::Location:
                list.push_back(makeInt32Field(slot.location.x));
                list.push_back(makeInt32Field(slot.location.y));
                break;
            case ScriptArgKind::Rect:
                list.push_back(makeInt32Field(slot.rect.left));
                list.push_back(makeInt32Field(slot.rect.top));
                list.push_back(makeInt32Field(slot.rect.right));
                list.push_back(makeInt32Field(slot.rect.bottom));
                break;
            case ScriptArgKind::String:
                list.push_back(makeStringField(slot.text));
                break;
            case ScriptArgKind::StringList:
                list.push_back(makeStringListField(slot.texts));
                break;
            case ScriptArgKind::Bool:
                list.push_back(makeBoolField(slot.flag));
                break;
            }
        }
        return list;
    }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        owner = scriptOwner;
        ScriptArgs args(argText, scriptWorld(scriptOwner));
        // This only ties the slots to the reader; parseScriptArgs() below fills them. Presets are
        // already in place, so a slot the reader leaves unwritten keeps its preset.
        for (Slot& slot : slots)
            addTo(args, slot, slot.optional);
        if (!parseScriptArgs(args))
            syntaxInvalid = 1;
        // Runs even when the text did not fit, so the bits match whatever real now holds.
        for (Slot& slot : slots)
            if (slot.kind == ScriptArgKind::Float)
                slot.floatBits = std::bit_cast<uint32_t>(slot.real);
        scriptLog("Script command < %s > does nothing yet; its line will be passed over.", name.c_str());
    }

    CutComStatus update() override { return CutComStatus::Done; }

private:
    // Holds one argument of any kind. Only the member that matches kind is used, with floatBits
    // mirroring real for a Float; the others keep their defaults.
    struct Slot
    {
        ScriptArgKind kind = ScriptArgKind::Int;
        bool optional = false;
        int32_t number = 0;
        uint32_t word = 0;
        float real = 0.0f;
        uint32_t floatBits = 0;
        ScriptLocation location;
        ScriptRect rect;
        std::string text;
        std::vector<std::string> texts;
        bool flag = false;
    };

    // Must pick the same member for a kind as fields() does, or a parsed value would not reach the
    // serialised fields. The flag is a parameter because presets pass false where lines pass
    // slot.optional.
    static void addTo(ScriptArgs& args, Slot& slot, bool optional)
    {
        switch (slot.kind) {
        case ScriptArgKind::Int:
            args.addInt(slot.number, optional);
            break;
        case ScriptArgKind::Direction:
            args.addDirection(slot.number, optional);
            break;
        case ScriptArgKind::Name:
            args.addName(slot.word, optional);
            break;
        case ScriptArgKind::Colour:
            args.addColour(slot.word, optional);
            break;
        case ScriptArgKind::Float:
            args.addFloat(slot.real, optional);
            break;
        case ScriptArgKind::Location:
            args.addLocation(slot.location, optional);
            break;
        case ScriptArgKind::Rect:
            args.addRect(slot.rect, optional);
            break;
        case ScriptArgKind::String:
            args.addString(slot.text, optional);
            break;
        case ScriptArgKind::StringList:
            args.addStringList(slot.texts, optional);
            break;
        case ScriptArgKind::Bool:
            args.addBool(slot.flag, optional);
            break;
        }
    }

    std::string name;
    std::vector<Slot> slots;
};

bool registerStandIns()
{
    for (const CutComRow& row : cutComTable()) {
        auto specs = std::make_shared<std::vector<CutComArgSpec>>();
        if (!readCutComArguments(row.arguments, *specs))
            fatalError(std::string("the arguments of the script command \"") + row.name + "\" do not read");
        const char* name = row.name;
        // The factory shares ownership of the specs, so they outlive this loop. The name is
        // captured as a bare pointer, so the table's text must last as long as the factory may be
        // called.
        std::shared_ptr<const std::vector<CutComArgSpec>> shared = std::move(specs);
        CutComRegistry::instance().registerStandIn(NameHash(name),
            [name, shared]() -> std::unique_ptr<CutCom> { return std::make_unique<StandInCommand>(name, shared); });
    }
    return true;
}

// Initialised for its side effect: registration runs during static initialisation, so a row whose
// arguments do not read is reported then.
const bool kStandInCommandRegistered = registerStandIns();

} // namespace
