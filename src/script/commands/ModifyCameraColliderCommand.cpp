// "ModifyCameraCollider name enabled": every camera collider ("camera_collide"; the flag-driven
// kind keeps its own rule) named `name` pushes the camera from the next frame on, or stops. The
// collider's members are reached through the rows the level designer edits them with ("Name",
// "Start Enabled"), so the command needs nothing of the collider's class.
#include "objects/GameObject.h"
#include "objects/PropertyDescriptor.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/ScriptArgs.h"
#include "script/commands/StageCommand.h"
#include "world/World.h"

#include <string>
#include <vector>

namespace {

class ModifyCameraColliderCommand final : public CutCom
{
public:
    SerialFieldList fields() override { return {makeStringField(name), makeBoolField(enabled)}; }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        (void)readArguments(*this, argText, scriptOwner, [&](ScriptArgs& args) {
            args.addString(name);
            args.addBool(enabled);
        });
    }

    CutComStatus update() override
    {
        World* stage = stageOf(*this);
        if (!stage)
            return CutComStatus::Done;
        for (const auto& collider : stage->objects().ofType(kObjectCameraCollide)) {
            std::vector<PropertyDescriptor> rows = collider->editorProperties();
            const PropertyDescriptor* label = findProperty(rows, "Name");
            const PropertyDescriptor* active = findProperty(rows, "Start Enabled");
            if (!label || !active || initialPropertyValue(*label, true).text != name)
                continue;
            PropertyValue value;
            value.number = enabled ? 1 : 0;
            applyPropertyValue(*active, value);
        }
        return CutComStatus::Done;
    }

private:
    std::string name;
    bool enabled = false;
};

const bool kModifyCameraColliderCommandRegistered = registerCutCom<ModifyCameraColliderCommand>("ModifyCameraCollider");

} // namespace
