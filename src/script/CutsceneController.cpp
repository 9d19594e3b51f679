/*
 * Loads a cutscene script and plays it tick by tick against the world it is attached to. Loading
 * turns each usable line into an entry, a name hash with a field blob, and each label into an
 * index into those entries. update makes a fresh command from the entry at `pc`, keeps it in
 * `running` while it works and decides when `pc` moves; the draw passes go to the same list. What
 * the script still holds of the player's controls and the letterbox is given back when it is
 * abandoned or dropped.
 */
#include "script/CutsceneController.h"

#include "characters/CommandableActor.h"
#include "characters/Miner.h"
#include "core/NameHash.h"
#include "core/PigStore.h"
#include "core/SafeName.h"
#include "effects/ScreenFadeManger.h"
#include "objects/GameObject.h"
#include "script/CutComRegistry.h"
#include "script/ScriptArgs.h"
#include "script/ScriptWatch.h"
#include "world/World.h"
#include "world/WorldObjects.h"

#include <wx/stream.h>

#include <algorithm>
#include <array>

namespace {

// What "\s" matches in a script line: the ASCII blanks.
bool isLineBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads the whole stream into `out`; false when it holds more than `limit` bytes or fails.
bool readScriptStream(wxInputStream& stream, size_t limit, std::string& out)
{
    std::array<char, 4096> chunk {};
    while (true) {
        stream.Read(chunk.data(), chunk.size());
        const size_t got = stream.LastRead();
        // A read of nothing ends the loop: success at the end of the stream, false on another
        // error.
        if (got == 0)
            return stream.GetLastError() == wxSTREAM_NO_ERROR || stream.GetLastError() == wxSTREAM_EOF;
        // Checked before appending, so `out` never grows past the limit; exactly `limit` bytes
        // still pass.
        if (out.size() + got > limit)
            return false;
        out.append(chunk.data(), got);
    }
}

} // namespace

const std::vector<CutsceneController::ActorName>& CutsceneController::actorNames()
{
    static const std::vector<ActorName> table = {
        {"rederix", 41},
        {"grayson", 40},
        {"hamm", 50},
        {"hildi", 38},
        {"macoran", 39},
        {"wotan", 57},
        {"gbursti", 20},
        {"dean", 11},
        {"varaha", 81},
        {"porcino", 108},
        {"archer", 99},
        {"adrick", 105},
        {"mowg", 103},
        {"cold", 102},
        {"kintyre", 106},
        {"swatrz", 104}, // the character of kind "npc_swartz"; scripts spell it so
        {"cletus", 107},
        {"matheson", 100},
        {"fisher", 110},
        {"cultist", 115},
    };
    return table;
}

World* scriptWorld(const CutsceneController* script) { return script ? script->world() : nullptr; }

CutsceneController::CutsceneController(World& stage)
{
    attachTo(stage);
    // actorKinds gets every name, present in the stage or not; actorObjects only those with an
    // object there, the last one found of its kind; actors only those whose object is a
    // CommandableActor. The lookup is done once, here, so it does not see an object that joins the
    // stage later.
    for (const ActorName& row : actorNames()) {
        const uint32_t hash = NameHash(row.name).value;
        actorKinds[hash] = row.kind;
        const WorldObjects::ObjectList found = stage.objects().ofType(row.kind);
        if (found.empty())
            continue;
        actorObjects[hash] = found.back();
        if (auto actor = std::dynamic_pointer_cast<CommandableActor>(found.back()))
            actors[hash] = std::move(actor);
    }
}

CutsceneController::~CutsceneController() = default;

void CutsceneController::bindSelf(uint32_t actorNameHash)
{
    if (const auto it = actors.find(actorNameHash); it != actors.end()) {
        std::shared_ptr<CommandableActor> actor = it->second;
        actors[NameHash("self").value] = std::move(actor);
    }
    conversation = true;
}

void CutsceneController::loadScript(const std::string& scriptFile)
{
    name = scriptFile;
    // The name comes from level data or a character: only a plain name may reach the store, which
    // would otherwise look it up as an archive path or a loose file path.
    if (!isSafeDataName(scriptFile)) {
        scriptLog("Cutscene %s failed to load", scriptFile.c_str());
        scriptLog("(the script name is not a plain file name)");
        return;
    }
    std::shared_ptr<wxInputStream> stream;
    if (!openScript(scriptFile, stream) || !stream || !stream->IsOk()) {
        scriptLog("Cutscene %s failed to load", scriptFile.c_str());
        return;
    }
    std::string text;
    if (!readScriptStream(*stream, kMaxScriptBytes, text)) {
        scriptLog("Cutscene %s failed to load", scriptFile.c_str());
        scriptLog("(the script is larger than %zu bytes or could not be read)", kMaxScriptBytes);
        return;
    }
    loadScriptText(text);
    scriptWatch().scriptRead(scriptFile);
}

void CutsceneController::loadScriptText(std::string_view text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        parseScriptLine(text.substr(start, end - start));
        // Takes "\r\n" as one line end: in "a\r\nb" the first line ends at index 1, `end` moves to
        // 2 and the next line starts at 3.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

// Adds a line without parsing it: the bytes must be in the order of that command's fields(), as
// createFromBytes will read them. The name is not checked here; if the registry does not know it,
// update starts nothing for the line and moves on.
void CutsceneController::appendCommand(NameHash name, Bytes fieldBytes, bool nonBlocking)
{
    ScriptEntry entry;
    entry.commandHash = name.value;
    entry.nonBlocking = nonBlocking ? 1 : 0;
    entry.fieldBytes = std::move(fieldBytes);
    entries.push_back(std::move(entry));
}

void CutsceneController::parseScriptLine(std::string_view line)
{
    if (line.empty() || line.front() == '#')
        return;
    // The line is a word and its argument text: blanks, the word (a run of non-blanks), blanks,
    // then the rest as written.
    size_t at = 0;
    while (at < line.size() && isLineBlank(line[at]))
        ++at;
    const size_t wordStart = at;
    while (at < line.size() && !isLineBlank(line[at]))
        ++at;
    std::string word(line.substr(wordStart, at - wordStart));
    while (at < line.size() && isLineBlank(line[at]))
        ++at;
    const std::string argText(line.substr(at));
    // A line of blanks only names nothing; it is passed over like an empty one.
    if (word.empty())
        return;

    if (word.back() == ':') {
        word.pop_back();
        // A label is the index of the next command to be kept, so after three kept commands it is
        // 3; comments and dropped lines do not count. A label at the end equals entries.size(),
        // and a jump there ends the script. A repeated label keeps its last place.
        labels[NameHash(word).value] = uint32_t(entries.size());
        return;
    }
    bool nonBlocking = false;
    if (word.back() == '!') {
        word.pop_back();
        nonBlocking = true;
    }
    const NameHash hash(word);
    const std::shared_ptr<CutCom> command = CutComRegistry::instance().createParsed(hash, argText.c_str(), this);
    if (!command) {
        scriptLog("Command < %s > not recognized.", word.c_str());
        return;
    }
    if (command->syntaxInvalid) {
        scriptLog("Command < %s >, syntax was invalid.  The command will be ignored.", word.c_str());
        return;
    }
    ScriptEntry entry;
    entry.commandHash = hash.value;
    entry.nonBlocking = nonBlocking ? 1 : 0;
    // Only what fields() lists reaches the blob, and this parsed command is not kept; a member
    // that parse sets but fields() omits is back at the factory's value when the line runs.
    serializeFields(entry.fieldBytes, *command);
    // The writer leaves room for 512 more bytes, meant for a buffer of many records; an entry
    // holds one, and a long script's entries would each keep that room (and a load pay for it).
    entry.fieldBytes.shrink_to_fit();
    entries.push_back(std::move(entry));
}

// A blocking command that calls this from its update must return Jumped: Done or DoneNext would
// lead update to add one to pc and pass over the target line.
void CutsceneController::jumpToLabel(uint32_t labelHash)
{
    if (const auto it = labels.find(labelHash); it != labels.end()) {
        pc = it->second;
        return;
    }
    scriptLog("Tried to jump to an invalid location!  Script aborting.");
    startNext = false;
    abandoned = true;
    finished = true;
}

bool CutsceneController::findActor(uint32_t nameHash, std::shared_ptr<CommandableActor>& out) const
{
    const auto it = actors.find(nameHash);
    if (it == actors.end())
        return false;
    out = it->second;
    return true;
}

bool CutsceneController::actorKind(uint32_t nameHash, int32_t& out) const
{
    const auto it = actorKinds.find(nameHash);
    if (it == actorKinds.end())
        return false;
    out = it->second;
    return true;
}

bool CutsceneController::findActorObject(uint32_t nameHash, std::shared_ptr<Objects::GameObject>& out) const
{
    const auto it = actorObjects.find(nameHash);
    if (it == actorObjects.end())
        return false;
    out = it->second;
    return true;
}

// Works in passes: each starts the line at pc if startNext is set, then updates the running
// commands. A blocking command still running ends the tick and keeps pc. Otherwise the next line
// starts in a further pass after DoneNext or Jumped, and in the next tick after Done. A blocking
// line that reports Running on ticks 1 and 2 and Done on tick 3 lets the next line start on tick
// 4.
void CutsceneController::update()
{
    if (finished)
        return;
    for (int32_t passes = 0;; ++passes) {
        if (passes == kMaxPassesPerTick) {
            // startNext stays set: the line at pc starts at the next tick. Said once per script: a
            // loop that never waits would otherwise write a line to the log on every tick.
            if (spinningTicks == 0 && !spinReported)
                scriptLog("Cutscene %s ran %d lines in one tick without one that waits; the tick ends here.",
                    name.c_str(), int(kMaxPassesPerTick));
            spinReported = true;
            // Counts ticks in a row that ran out of passes; a tick that ends in either of the ways
            // below resets it.
            if (++spinningTicks == kMaxSpinningTicks) {
                scriptLog(
                    "Cutscene %s has not waited for %d ticks.  Script aborting.", name.c_str(), int(kMaxSpinningTicks));
                abandon();
            }
            return;
        }
        bool noBlocker = true;
        bool advanced = false;
        if (startNext) {
            if (pc < entries.size()) {
                const ScriptEntry& entry = entries[pc];
                if (running.size() >= kMaxRunningCommands) {
                    scriptLog("Cutscene %s would run more than %zu commands at once.  Script aborting.", name.c_str(),
                        kMaxRunningCommands);
                    abandon();
                    return;
                }
                // With nothing else running, a command is let through whatever its size; the bound
                // is on what is held together.
                if (!running.empty() && runningFieldBytes() + entry.fieldBytes.size() > kMaxRunningFieldBytes) {
                    scriptLog("Cutscene %s would hold more than %zu bytes of commands at once.  Script aborting.",
                        name.c_str(), kMaxRunningFieldBytes);
                    abandon();
                    return;
                }
                World* stage = world();
                if (pc == 0 && conversation && !lockHeld && stage) {
                    stage->player().adjustScriptLock(false);
                    lockHeld = true;
                }
                std::shared_ptr<CutCom> command
                    = CutComRegistry::instance().createFromBytes(NameHash(entry.commandHash), entry.fieldBytes, this);
                if (command) {
                    command->nonBlocking = entry.nonBlocking;
                    command->fieldWeight = entry.fieldBytes.size();
                    running.push_back(std::move(command));
                    scriptWatch().commandStarted(entry.commandHash);
                }
            } else {
                // The script ends here even if non-blocking commands are still running; they get
                // no further update or draw.
                pc = 0;
                startNext = false;
                finished = true;
            }
        }
        if (!finished) {
            // A command may jump or end the script while the list is walked, but never adds to it.
            for (size_t i = 0; i < running.size();) {
                CutComStatus status = running[i]->update();
                if (running[i]->nonBlocking && (status == CutComStatus::Done || status == CutComStatus::DoneNext))
                    status = CutComStatus::Done;
                switch (status) {
                case CutComStatus::Running:
                    if (!running[i]->nonBlocking)
                        noBlocker = false;
                    ++i;
                    break;
                case CutComStatus::DoneNext:
                    running.erase(running.begin() + std::ptrdiff_t(i));
                    ++pc;
                    advanced = true;
                    break;
                case CutComStatus::Abort:
                    // The walk goes on, so later commands in the list still get this update.
                    // `abandoned` is not set here, so end() gives back only the script lock.
                    finished = true;
                    ++i;
                    break;
                case CutComStatus::Jumped:
                    running.erase(running.begin() + std::ptrdiff_t(i));
                    advanced = true;
                    break;
                case CutComStatus::Done:
                default:
                    running.erase(running.begin() + std::ptrdiff_t(i));
                    break;
                }
            }
        }
        if (finished) {
            end();
            return;
        }
        if (!noBlocker) {
            // Left set, it would start the line at pc a second time while its command still runs.
            startNext = false;
            spinningTicks = 0;
            return;
        }
        startNext = true;
        // Nothing has moved pc in this pass, so it steps past the line that has finished or that
        // runs on without blocking.
        if (!advanced) {
            ++pc;
            spinningTicks = 0;
            return;
        }
    }
}

size_t CutsceneController::runningFieldBytes() const
{
    size_t total = 0;
    for (const std::shared_ptr<CutCom>& command : running)
        total += command->fieldWeight;
    return total;
}

// An ordinary end leaves controls and letterbox as the commands left them, because a later script
// may give them back.
void CutsceneController::end()
{
    if (abandoned)
        giveBackAll();
    else
        releaseLock();
}

void CutsceneController::abandon()
{
    abandoned = true;
    finished = true;
    end();
}

void CutsceneController::dropped() { giveBackAll(); }

void CutsceneController::controlsTaken(bool letterboxPushed)
{
    ++takenControls;
    if (letterboxPushed)
        letterboxShown = true;
}

void CutsceneController::controlsGiven(bool letterboxReleased)
{
    // A script may give back controls another took (a cutscene ends what the last one began);
    // only its own count goes down.
    if (takenControls > 0)
        --takenControls;
    if (letterboxReleased)
        letterboxShown = false;
}

// A repeated call does nothing, as each part clears its own mark. With no world the count still
// runs down to 0; only the calls on the player are left out.
void CutsceneController::giveBackAll()
{
    releaseLock();
    World* stage = world();
    for (; takenControls > 0; --takenControls)
        if (stage)
            stage->player().adjustScriptLock(true);
    if (letterboxShown) {
        letterboxShown = false;
        screenFades().releaseLetterBox();
    }
}

void CutsceneController::releaseLock()
{
    if (!lockHeld)
        return;
    lockHeld = false;
    if (World* stage = world())
        stage->player().adjustScriptLock(true);
}

template <typename Hook> void CutsceneController::drawRunning(Hook hook)
{
    // A finished script can still hold commands in `running`; this keeps them from drawing.
    if (finished)
        return;
    for (const std::shared_ptr<CutCom>& command : running)
        hook(*command);
}

void CutsceneController::drawBackest(float alpha, int32_t elapsed)
{
    drawRunning([&](CutCom& c) { c.drawBackest(alpha, elapsed); });
}

void CutsceneController::drawBack(float alpha, int32_t elapsed)
{
    drawRunning([&](CutCom& c) { c.drawBack(alpha, elapsed); });
}

void CutsceneController::drawFront(float alpha, int32_t elapsed)
{
    drawRunning([&](CutCom& c) { c.drawFront(alpha, elapsed); });
}

void CutsceneController::drawOverlay(float alpha, int32_t elapsed)
{
    drawRunning([&](CutCom& c) { c.drawOverlay(alpha, elapsed); });
}

void CutsceneController::drawLight(float alpha, int32_t elapsed)
{
    drawRunning([&](CutCom& c) { c.drawLight(alpha, elapsed); });
}
