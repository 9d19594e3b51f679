// The speech commands: "SpeakActor actor lines [delay] [narrow]" shows one of its lines beside a
// character, "SpeakSequenceActor actor counter lines" the next line of a list at each visit, and
// "SpeakRival lines [delay] [narrow]" a line beside the rival. The text is typed out at 60
// characters a second with pauses after punctuation while the speaker makes its voice; the box
// either goes after a delay or waits for the use button (the first press shows the whole text,
// the next ends it), holding the player still meanwhile. A list without lines is refused when its
// line is read.
#include "characters/CommandableActor.h"
#include "characters/Miner.h"
#include "core/GameRandom.h"
#include "core/NameHash.h"
#include "input/ControlButton.h"
#include "input/GameControllerInterface.h"
#include "input/InputManager.h"
#include "render/TextTable.h"
#include "script/CutCom.h"
#include "script/CutComRegistry.h"
#include "script/CutsceneController.h"
#include "script/NamedFlags.h"
#include "script/ScriptArgs.h"
#include "world/HudServices.h"
#include "world/World.h"
#include "world/WorldMiners.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// One character a frame of 1/60 s; pauses after punctuation, in microseconds.
constexpr int32_t kLetterMicros = 16666;
constexpr int32_t kLongPauseMicros = 266656;
constexpr int32_t kShortPauseMicros = 66664;
// Box style 1; the narrow form adds the narrower offset of a box above or below its speaker.
constexpr uint32_t kBoxStyle = 1;
constexpr uint32_t kNarrowFlag = 0x10000;
constexpr uint32_t kRivalBoxColour = 0xFFFFF0D0;
constexpr uint32_t kRivalTextColour = 0xFF000000;
constexpr float kRivalAnchorX = 16.0f;

bool isLongPause(char16_t ch) { return ch == '!' || ch == '.' || ch == ':' || ch == ';' || ch == '?'; }
bool isShortPause(char16_t ch) { return ch == ',' || ch == '-'; }

int32_t textLength(uint32_t key)
{
    const char16_t* text = nullptr;
    int length = 0;
    textTable().getText(key, &text, &length);
    return text ? length : 0;
}

// Whether the use button went down on the active gameplay device this tick.
bool usePressed()
{
    const GameControllerInterface* device = gameplayInput().activeDevice();
    return device && device->wasPressed(BTN_FCDOWN);
}

// The typewriter every speech box shares: the delay left, the time not yet spent on typing and
// the characters shown so far. It types by logic ticks, so what the script decides from it (the
// text is out) does not depend on how many frames were drawn; the box draws the letters of the
// last tick coming out over the tick.
struct SpeakBase
{
    int32_t delay = 0;
    int32_t typingTime = 0;
    int32_t shown = 0;
    int32_t shownBefore = 0; // `shown` at the previous tick

    // One logic tick of typing; answers the character code the speaker voices, or 0.
    uint32_t typeTick(uint32_t key)
    {
        shownBefore = shown;
        return typewriterStep(key, int32_t(World::kTickMicros));
    }
    // The whole text at once (the use button while it is typed out).
    void showAll(int32_t length) { shown = shownBefore = length; }
    // The letters drawn at `alpha` of the way to the next tick.
    int32_t drawnCount(float alpha) const
    {
        return shownBefore + int32_t(float(shown - shownBefore) * std::clamp(alpha, 0.0f, 1.0f));
    }

private:
    // Reveals one character for every 1/60 s of `micros` and answers the character code the
    // speaker voices, or 0. A pause follows a punctuation mark; only letters at text positions 0,
    // 4, 8 ... are voiced, and a call voices the first of them it reveals.
    uint32_t typewriterStep(uint32_t key, int32_t micros)
    {
        typingTime = int32_t(std::min<int64_t>(int64_t(typingTime) + micros, INT32_MAX));
        uint32_t sound = 0;
        while (typingTime >= kLetterMicros) {
            typingTime -= kLetterMicros;
            if (shown < INT32_MAX)
                ++shown;
            const char16_t* text = nullptr;
            int length = 0;
            textTable().getText(key, &text, &length);
            if (!text || shown <= 0 || shown >= length)
                continue;
            const char16_t ch = text[shown - 1];
            if (isLongPause(ch))
                typingTime -= kLongPauseMicros;
            else if (isShortPause(ch))
                typingTime -= kShortPauseMicros;
            const bool voiceless = ch == 0 || ch == ' ' || isLongPause(ch) || isShortPause(ch);
            if (sound == 0 && !voiceless && (shown - 1) % 4 == 0)
                sound = uint32_t(ch);
        }
        return sound;
    }
};

// The line of a list a speech shows this time: one of the first four at most, as the game's
// random numbers never pass 32,767.
uint32_t chooseLine(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return 0;
    const int64_t r = gameRand();
    const size_t index = size_t((r % (int64_t(lines.size()) * 10000)) / 10000);
    return NameHash(lines[index]).value;
}

// The world's player stands still for its next update.
void freezePlayer(CutsceneController* owner)
{
    if (World* stage = owner ? owner->world() : nullptr)
        stage->player().forceControls(0, 0, 0, 0, 0);
}

// One logic tick of a character's typing: the character voices the letters. A speaker the script
// does not know types nothing.
void typeForCharacter(CutsceneController* owner, uint32_t speaker, SpeakBase& typing, uint32_t textKey)
{
    std::shared_ptr<CommandableActor> actor;
    if (!owner || !owner->findActor(speaker, actor) || !actor)
        return;
    if (const uint32_t code = typing.typeTick(textKey))
        actor->talk(code);
}

// The speaker's box beside a character: its anchor, name and colours, with the letters typed so
// far. A speaker the script does not know draws nothing and says so.
void drawCharacterBox(CutsceneController* owner, uint32_t speaker, const SpeakBase& typing, uint32_t textKey,
    uint32_t flags, bool continuePrompt, float alpha)
{
    std::shared_ptr<CommandableActor> actor;
    if (!owner || !owner->findActor(speaker, actor) || !actor) {
        scriptLog("Actor not found!");
        return;
    }
    int32_t x = 0, y = 0;
    actor->getSpeechAnchor(x, y);
    std::string name;
    actor->getNameKey(name);
    uint32_t box = 0, text = 0;
    actor->getSpeechColours(box, text);
    hudServices().drawDialogueBox(
        flags, x, y, textKey, NameHash(name).value, text, box, typing.drawnCount(alpha), continuePrompt);
}

class SpeakActor final : public CutCom, public SpeakBase
{
public:
    SerialFieldList fields() override
    {
        return {makeInt32Field(speaker), makeStringListField(lines), makeInt32Field(delay), makeBoolField(wait),
            makeBoolField(narrow)};
    }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        owner = scriptOwner;
        delay = -1;
        wait = false;
        narrow = false;
        ScriptArgs args(argText, scriptWorld(scriptOwner));
        args.addName(speaker);
        args.addStringList(lines);
        args.addInt(delay, true);
        args.addBool(narrow, true);
        if (!parseScriptArgs(args) || lines.empty()) {
            syntaxInvalid = 1;
            return;
        }
        wait = delay == -1;
        if (wait)
            delay = 1;
    }

    CutComStatus update() override
    {
        const CutComStatus status = decide();
        typeForCharacter(owner, speaker, *this, chosenKey);
        return status;
    }

    void drawFront(float alpha, int32_t) override
    {
        drawCharacterBox(owner, speaker, *this, chosenKey, kBoxStyle | (narrow ? kNarrowFlag : 0u), wait, alpha);
    }

private:
    CutComStatus decide()
    {
        if (!chosen) {
            chosenKey = chooseLine(lines);
            chosen = true;
        }
        if (delay > 0) {
            if (wait)
                freezePlayer(owner);
            --delay;
            return CutComStatus::Running;
        }
        const int32_t length = textLength(chosenKey);
        if (wait) {
            freezePlayer(owner);
            if (!usePressed())
                return CutComStatus::Running;
            if (shown >= length)
                return CutComStatus::Done;
            showAll(length);
            return CutComStatus::Running;
        }
        return shown >= length ? CutComStatus::Done : CutComStatus::Running;
    }

    uint32_t speaker = 0;
    std::vector<std::string> lines;
    bool wait = false;
    bool narrow = false;
    uint32_t chosenKey = 0;
    bool chosen = false;
};

class SpeakSequenceActor final : public CutCom, public SpeakBase
{
public:
    SerialFieldList fields() override
    {
        return {
            makeInt32Field(speaker), makeStringField(counterFlag), makeInt32Field(lineKey), makeInt32Field(lastIndex)};
    }

    // The line is picked here, once per load of the script: the counter's value, brought into the
    // list when it lies outside it (set by other means, or the list was shortened).
    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        owner = scriptOwner;
        std::vector<std::string> lines;
        ScriptArgs args(argText, scriptWorld(scriptOwner));
        args.addName(speaker);
        args.addString(counterFlag);
        args.addStringList(lines);
        if (!parseScriptArgs(args) || lines.empty()) {
            syntaxInvalid = 1;
            return;
        }
        // The counter of the world the script was made for, read as the script is.
        World* stage = scriptOwner ? scriptOwner->world() : nullptr;
        const int64_t count = int64_t(lines.size());
        int64_t index = getNamedFlag(stage, counterFlag) % count;
        if (index < 0)
            index += count;
        lastIndex = int32_t(count - 1);
        lineKey = NameHash(lines[size_t(index)]).value;
        setNamedFlag(stage, counterFlag, int32_t(index));
    }

    CutComStatus update() override
    {
        const CutComStatus status = decide();
        typeForCharacter(owner, speaker, *this, lineKey);
        return status;
    }

    void drawFront(float alpha, int32_t) override
    {
        drawCharacterBox(owner, speaker, *this, lineKey, kBoxStyle, true, alpha);
    }

private:
    CutComStatus decide()
    {
        freezePlayer(owner);
        if (!usePressed())
            return CutComStatus::Running;
        const int32_t length = textLength(lineKey);
        if (shown < length) {
            showAll(length);
            return CutComStatus::Running;
        }
        const int32_t value = counterValue();
        setCounter(value < 0 || lastIndex < value + 1 ? 0 : value + 1);
        return CutComStatus::Done;
    }

    // The counter of the script's world.
    int32_t counterValue() const { return getNamedFlag(owner ? owner->world() : nullptr, counterFlag); }
    void setCounter(int32_t value) const { setNamedFlag(owner ? owner->world() : nullptr, counterFlag, value); }

    uint32_t speaker = 0;
    std::string counterFlag;
    uint32_t lineKey = 0;
    int32_t lastIndex = 0;
};

class SpeakRival final : public CutCom, public SpeakBase
{
public:
    SerialFieldList fields() override
    {
        return {makeStringListField(lines), makeInt32Field(rivalDelay), makeBoolField(wait), makeBoolField(narrow)};
    }

    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        owner = scriptOwner;
        rivalDelay = -1;
        wait = false;
        narrow = false;
        ScriptArgs args(argText, scriptWorld(scriptOwner));
        args.addStringList(lines);
        args.addInt(rivalDelay, true);
        args.addBool(narrow, true);
        if (!parseScriptArgs(args) || lines.empty()) {
            syntaxInvalid = 1;
            return;
        }
        wait = rivalDelay == -1;
        if (wait)
            rivalDelay = 1;
    }

    // A stage without a rival still runs the line (the player waits as for any speech); only the
    // rival's own parts are left out.
    CutComStatus update() override
    {
        const CutComStatus status = decide();
        if (Miner* rival = rivalOf(owner))
            rival->talk(uint16_t(typeTick(chosenKey)));
        return status;
    }

    void drawFront(float alpha, int32_t) override
    {
        Miner* rival = rivalOf(owner);
        if (!rival)
            return;
        float x = 0.0f, y = 0.0f;
        rival->drawnPosition(&x, &y);
        hudServices().drawDialogueBox(kBoxStyle | (narrow ? kNarrowFlag : 0u), int32_t(x + kRivalAnchorX), int32_t(y),
            chosenKey, NameHash(rival->sheetName() + " name").value, kRivalTextColour, kRivalBoxColour,
            drawnCount(alpha), true);
    }

private:
    CutComStatus decide()
    {
        if (Miner* rival = rivalOf(owner))
            rival->forceButton(1);
        if (!chosen) {
            chosenKey = chooseLine(lines);
            chosen = true;
        }
        if (rivalDelay > 0) {
            if (wait)
                freezePlayer(owner);
            --rivalDelay;
            return CutComStatus::Running;
        }
        if (!wait)
            return CutComStatus::Done;
        freezePlayer(owner);
        return usePressed() ? CutComStatus::Done : CutComStatus::Running;
    }

    static Miner* rivalOf(CutsceneController* owner)
    {
        World* stage = owner ? owner->world() : nullptr;
        return stage ? stage->miners().at(1) : nullptr;
    }

    std::vector<std::string> lines;
    int32_t rivalDelay = 0;
    bool wait = false;
    bool narrow = false;
    uint32_t chosenKey = 0;
    bool chosen = false;
};

const bool kSpeechCommandsRegistered = registerCutCom<SpeakActor>("SpeakActor")
    && registerCutCom<SpeakSequenceActor>("SpeakSequenceActor") && registerCutCom<SpeakRival>("SpeakRival");

} // namespace
