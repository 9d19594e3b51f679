#pragma once
// Plays one cutscene script: a text of command lines read by name (from "scripts.pig" or the loose
// "scripts/" folder), turned at load into entries (a command name and the command's parsed field
// blob) and labels, then run a line at a time: a blocking command holds the script until it is
// done, a non-blocking one ("Name!") runs beside the lines after it, and commands may jump to
// labels or end the script. It binds the stage's characters to fixed actor names when it is made.
// A conversation holds the player's script lock while it runs. A script that the interpreter ends
// (a jump to no label, a loop that never waits, too many commands at once) or that its world drops
// gives back the player's controls and the letterbox its commands took. Made for its world, which
// it knows from then on (its commands read their arguments against that world as the script
// loads); one of its world's sequences, held by shared pointer; GUI thread only.

#include "core/ByteIO.h"
#include "core/NameHash.h"
#include "script/CutCom.h"
#include "script/ScriptedSequence.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CommandableActor;
class World;
namespace Objects {
class GameObject;
}

// One runnable script line.
struct ScriptEntry
{
    uint32_t commandHash = 0; // NameHash of the command's name, without the "!"
    uint8_t nonBlocking = 0; // the name ended in "!"
    Bytes fieldBytes; // the command's fields as its line parsed them
};

class CutsceneController : public ScriptedSequence
{
public:
    // A script file larger than this is refused whole: no script of ours comes near it, and a
    // cut-off script would run half its story.
    static constexpr size_t kMaxScriptBytes = 1 << 20;
    // Passes of one tick (each starts a line that chained on from the one before). A loop of lines
    // that never block would otherwise hold the tick for ever; past this the tick ends with a
    // warning (the first time) and the script goes on at the next one.
    static constexpr int32_t kMaxPassesPerTick = 1000;
    // A script that reaches that bound on this many ticks in a row (ten seconds of play) is stuck in
    // a loop that nothing it waits for can end, and ends with a warning. A start-up script run by
    // the stage load, where nothing else moves between its updates, would otherwise hold the load.
    static constexpr int32_t kMaxSpinningTicks = 600;
    // Commands running at once. A loop that starts non-blocking commands faster than they end
    // would grow without end; the script ends with a warning when it would start one more.
    static constexpr size_t kMaxRunningCommands = 256;
    // And the field bytes they may hold together: a command made from a long list holds it whole
    // (a string of at most 32 bytes and the heap behind it for each entry), so the count alone
    // would let a loop of such lines take gigabytes. A command that would take the running ones past
    // this ends the script the same way (one alone always runs: a script holds at most a megabyte
    // of text); the 256 commands of ordinary lines weigh a few kilobytes.
    static constexpr size_t kMaxRunningFieldBytes = size_t(256) << 10;

    // Binds the actor names to the characters of `stage` as they stand now (the last of each kind
    // in its object list); later changes to the stage are not seen. The script belongs to `stage`
    // from here on, before the stage takes it in as a sequence.
    explicit CutsceneController(World& stage);
    ~CutsceneController() override;
    CutsceneController(const CutsceneController&) = delete;
    CutsceneController& operator=(const CutsceneController&) = delete;

    // The actor bound to `actorNameHash` is bound to "self" too; in every case the script becomes
    // a conversation, which holds the player's script lock while it runs.
    void bindSelf(uint32_t actorNameHash);
    // Reads the script `name`: a plain name (no folder, no "..") opened through the archive store,
    // at most kMaxScriptBytes. Anything else logs "Cutscene <name> failed to load" and leaves the
    // script empty, so it ends at its first update.
    void loadScript(const std::string& name);
    // Hands each line of `text` to parseScriptLine (a line ends at LF, CR or CR LF).
    void loadScriptText(std::string_view text);
    // One line: a comment ("#" first), a label ("name:") or a command ("Name args", "Name! args").
    // A line naming no command or whose arguments do not read is dropped with a warning.
    void parseScriptLine(std::string_view line);
    // Appends a line made by the program from structured values: the command `name` with its
    // fields already in blob form (the order its parse would write them). No text is parsed, so a
    // value from level data can never become a second argument or a command of its own.
    void appendCommand(NameHash name, Bytes fieldBytes, bool nonBlocking = false);
    // The next line to start becomes the label's; an unknown label ends the script with a warning.
    void jumpToLabel(uint32_t labelHash);

    // The actor lookups of the commands: true and `out` set, or false and `out` untouched.
    bool findActor(uint32_t nameHash, std::shared_ptr<CommandableActor>& out) const;
    bool actorKind(uint32_t nameHash, int32_t& out) const;
    bool findActorObject(uint32_t nameHash, std::shared_ptr<Objects::GameObject>& out) const;

    void update() override;
    void drawBackest(float alpha, int32_t elapsed) override;
    void drawBack(float alpha, int32_t elapsed) override;
    void drawFront(float alpha, int32_t elapsed) override;
    void drawOverlay(float alpha, int32_t elapsed) override;
    void drawLight(float alpha, int32_t elapsed) override;
    bool isFinished() override { return finished; }
    bool endsOnReset() override { return true; }
    // Dropped at a return to a checkpoint before its end: gives back the script lock it holds, and
    // the controls and letterbox its commands took.
    void dropped() override;

    // What "SuspendPlayerControl" and "ResumePlayerControl" tell the script they did to the player
    // and the letterbox bars: taken controls are counted until given back, and the bars are the
    // script's from the push until the release.
    void controlsTaken(bool letterboxPushed);
    void controlsGiven(bool letterboxReleased);
    // The player's controls this script's commands took and did not give back, and whether its
    // letterbox bars are still pushed.
    int32_t controlsHeld() const { return takenControls; }
    bool letterboxHeld() const { return letterboxShown; }

    const std::string& scriptName() const { return name; }
    const std::vector<ScriptEntry>& scriptEntries() const { return entries; }
    const std::map<uint32_t, uint32_t>& scriptLabels() const { return labels; }
    const std::vector<std::shared_ptr<CutCom>>& runningCommands() const { return running; }
    uint32_t nextEntry() const { return pc; }
    bool isConversation() const { return conversation; }
    bool holdsScriptLock() const { return lockHeld; }

    // The actor names scripts use and the object kind each binds to, in binding order.
    struct ActorName
    {
        const char* name;
        int32_t kind;
    };
    static const std::vector<ActorName>& actorNames();

private:
    // Gives back the script lock this controller raised, if it holds it.
    void releaseLock();
    // Gives back the lock, the controls and the letterbox this script holds.
    void giveBackAll();
    // The end step: the lock goes back; after an end the interpreter forced, everything else too.
    void end();
    // The interpreter ends the script (the reason is logged by the caller).
    void abandon();
    // The field bytes of the commands running now.
    size_t runningFieldBytes() const;
    template <typename Hook> void drawRunning(Hook hook);

    std::map<uint32_t, std::shared_ptr<CommandableActor>> actors;
    std::map<uint32_t, int32_t> actorKinds;
    std::map<uint32_t, std::shared_ptr<Objects::GameObject>> actorObjects;
    std::vector<std::shared_ptr<CutCom>> running;
    std::vector<ScriptEntry> entries;
    std::map<uint32_t, uint32_t> labels;
    uint32_t pc = 0;
    bool startNext = true;
    bool finished = false;
    bool conversation = false;
    // The player's script lock was raised by this controller and not yet lowered: at most once
    // per controller, so a script that jumps back to its first line does not raise it again.
    bool lockHeld = false;
    // The pass bound was reached once; later ticks that reach it end quietly.
    bool spinReported = false;
    // Ticks in a row that ended at the pass bound.
    int32_t spinningTicks = 0;
    // Controls taken by this script's commands and not given back; its letterbox is pushed.
    int32_t takenControls = 0;
    bool letterboxShown = false;
    // The interpreter, not the script, ended it.
    bool abandoned = false;
    std::string name;
};

// The world a script belongs to; null for no script (a command made outside one).
World* scriptWorld(const CutsceneController* script);
