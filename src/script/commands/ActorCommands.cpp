// The commands that drive a named character of the stage through its CommandableActor side:
// "MoveActor actor direction [steps]", "RelocateActor actor location facing", "FadeActor actor
// colour frames", "MurderActor actor", "SilenceActor actor", "AnimateActor actor action [ticks]",
// "SetActorPose actor animation", "StopBehavior actor" and "ResumeDefaultBehavior actor". Every
// one looks its actor up in each update; an actor the script does not know logs "Actor not found!"
// and the command is done, so a missing character never holds a script.
#include "characters/CommandableActor.h"
#include "objects/GameObject.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/CutsceneController.h"
#include "script/ScriptArgs.h"

#include <memory>
#include <string>

namespace {

// The actor's name hash, first in every blob, and the lookup every update starts with.
class ActorCommand : public CutCom
{
public:
    SerialFieldList fields() override { return {makeInt32Field(actor)}; }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        owner = scriptOwner;
        ScriptArgs args(argText, scriptWorld(scriptOwner));
        args.addName(actor);
        addArguments(args);
        if (!parseScriptArgs(args))
            syntaxInvalid = 1;
    }

    CutComStatus update() override
    {
        std::shared_ptr<CommandableActor> found;
        if (!owner || !owner->findActor(actor, found) || !found) {
            scriptLog("Actor not found!");
            return CutComStatus::Done;
        }
        return act(*found);
    }

protected:
    // The arguments after the actor, in line order.
    virtual void addArguments(ScriptArgs& args) { (void)args; }
    virtual CutComStatus act(CommandableActor& target) = 0;

    uint32_t actor = 0;
};

// Walks one step in each tick until the steps run out (the first in the tick it starts).
class MoveActor final : public ActorCommand
{
public:
    SerialFieldList fields() override
    {
        return {makeInt32Field(actor), makeInt32Field(direction), makeInt32Field(steps)};
    }

private:
    void addArguments(ScriptArgs& args) override
    {
        steps = 1;
        args.addDirection(direction);
        args.addInt(steps);
    }
    CutComStatus act(CommandableActor& target) override
    {
        target.walk(direction);
        return --steps <= 0 ? CutComStatus::Done : CutComStatus::Running;
    }

    int32_t direction = 0;
    int32_t steps = 0;
};

class RelocateActorCommand final : public ActorCommand
{
public:
    SerialFieldList fields() override
    {
        return {makeInt32Field(actor), makeInt32Field(cell.x), makeInt32Field(cell.y), makeInt32Field(facing)};
    }

private:
    void addArguments(ScriptArgs& args) override
    {
        args.addLocation(cell);
        args.addDirection(facing);
    }
    CutComStatus act(CommandableActor& target) override
    {
        target.setPosition(cell.x, cell.y, facing);
        return CutComStatus::Done;
    }

    ScriptLocation cell;
    int32_t facing = 0;
};

// Starts the character's tint fade and is done at once; the fade runs on in the character.
class FadeActorCommand final : public ActorCommand
{
public:
    SerialFieldList fields() override
    {
        return {makeInt32Field(actor), makeInt32Field(frames), makeInt32Field(colour)};
    }

private:
    void addArguments(ScriptArgs& args) override
    {
        args.addColour(colour);
        args.addInt(frames);
    }
    CutComStatus act(CommandableActor& target) override
    {
        // A negative count from the script is no fade time at all.
        target.fadeTo(colour, uint32_t(frames > 0 ? frames : 0));
        return CutComStatus::Done;
    }

    int32_t frames = 0;
    uint32_t colour = 0;
};

// Takes the character off the stage: its object leaves at the world's next update and turns
// transparent black at once. A character reached as "self" is its own object.
class MurderActorCommand final : public ActorCommand
{
private:
    CutComStatus act(CommandableActor& target) override
    {
        std::shared_ptr<Objects::GameObject> object;
        Objects::GameObject* body = nullptr;
        if (owner->findActorObject(actor, object) && object)
            body = object.get();
        else
            body = dynamic_cast<Objects::GameObject*>(&target);
        if (!body) {
            scriptLog("Actor not found!");
            return CutComStatus::Done;
        }
        body->remove();
        target.fadeTo(0, 0);
        return CutComStatus::Done;
    }
};

// The character runs no script when touched or talked to from now on.
class SilenceActorCommand final : public ActorCommand
{
private:
    CutComStatus act(CommandableActor& target) override
    {
        target.setTouchScript("");
        target.setTalkScript("");
        return CutComStatus::Done;
    }
};

// Plays the action in each tick until the ticks run out.
class AnimateActor final : public ActorCommand
{
public:
    SerialFieldList fields() override
    {
        return {makeInt32Field(actor), makeStringField(action), makeInt32Field(ticks)};
    }

private:
    void addArguments(ScriptArgs& args) override
    {
        ticks = 1;
        args.addString(action);
        args.addInt(ticks, true);
    }
    CutComStatus act(CommandableActor& target) override
    {
        target.doAction(action);
        return --ticks <= 0 ? CutComStatus::Done : CutComStatus::Running;
    }

    std::string action;
    int32_t ticks = 0;
};

class SetActorPose final : public ActorCommand
{
public:
    SerialFieldList fields() override { return {makeInt32Field(actor), makeStringField(pose)}; }

private:
    void addArguments(ScriptArgs& args) override { args.addString(pose); }
    CutComStatus act(CommandableActor& target) override
    {
        target.setIdleAnimation(pose);
        return CutComStatus::Done;
    }

    std::string pose;
};

class StopDefaultBehavior final : public ActorCommand
{
private:
    CutComStatus act(CommandableActor& target) override
    {
        target.beginScriptControl();
        return CutComStatus::Done;
    }
};

class ResumeDefaultBehavior final : public ActorCommand
{
private:
    CutComStatus act(CommandableActor& target) override
    {
        target.endScriptControl();
        return CutComStatus::Done;
    }
};

const bool kActorCommandsRegistered = registerCutCom<MoveActor>("MoveActor")
    && registerCutCom<RelocateActorCommand>("RelocateActor") && registerCutCom<FadeActorCommand>("FadeActor")
    && registerCutCom<MurderActorCommand>("MurderActor") && registerCutCom<SilenceActorCommand>("SilenceActor")
    && registerCutCom<AnimateActor>("AnimateActor") && registerCutCom<SetActorPose>("SetActorPose")
    && registerCutCom<StopDefaultBehavior>("StopBehavior")
    && registerCutCom<ResumeDefaultBehavior>("ResumeDefaultBehavior");

} // namespace
