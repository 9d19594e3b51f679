#pragma once
// The boar characters of the story: one class behind seventeen object kinds, each made with a
// fixed character name that picks its animations on the "npcboar" sheet (the name followed by
// "_sit", "_run" and so on) and its character definition (speech colours, voice, idle variants).
// A character stands and falls in its cell, idles, wanders or works by its mode, walks, turns,
// talks and fades when scripts tell it to, starts its talk and touch scripts, and may exist only
// while a flag is set (or unset). Held by its world's object list; GUI thread only.

#include "characters/BaseNPC.h"
#include "characters/CommandableActor.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The looks and voice of one character name.
struct CharacterDef
{
    std::vector<uint32_t> idleVariants; // animation hashes played at random in the idle-variant mode
    uint32_t boxColour = 0xFFD0D0A0;
    uint32_t textColour = 0xFF202000;
    std::string talkSound = "talk_sboar1";
};

// One row of the character kinds: the kind's name, the character it makes and the name scripts
// call it by.
struct NPCMinerKind
{
    const char* kindName;
    const char* characterName;
    const char* actorName;
};

class NPCMiner : public BaseNPC, public CommandableActor
{
public:
    static constexpr const char* kSheet = "npcboar";
    // Modes: 0 not chosen yet, then wander, idle variants, rest, work, still. A stored value past
    // still is read as not chosen.
    enum Mode : int32_t
    {
        ModeUnchosen = 0,
        ModeWander = 1,
        ModeIdleVariants = 2,
        ModeRest = 3,
        ModeWork = 4,
        ModeStill = 5,
    };
    static constexpr int32_t kModeCount = 6;
    static constexpr int32_t kOffsetY = -4;
    static constexpr int32_t kScriptNameLength = 64;
    // A new character placed in the editor appears only while this flag is set.
    static constexpr const char* kDefaultSpawnFlag = "s1";
    // The work mode's sparks, welding glow and light.
    static constexpr uint32_t kSparkColour = 0xFFFFB080;
    static constexpr float kWeldOffsetX = 6.0f;
    static constexpr float kLightHeight = 10.0f;
    static constexpr int32_t kLightRed = 384;
    static constexpr int32_t kLightGreen = 624;
    static constexpr int32_t kLightBlue = 765;
    static constexpr int32_t kLightRadius = 120;
    // A fade counts frames of this many microseconds.
    static constexpr float kFrameMicros = 16666.0f;

    NPCMiner(int32_t col, int32_t row, const std::string& characterName);

    // The seventeen character kinds in kind order.
    static const std::vector<NPCMinerKind>& kinds();
    // The definition of a character name; a name without one gets (and keeps) the default record.
    static const CharacterDef& characterDef(const std::string& name);
    // The table of definitions; filled by registerFrameEvents.
    static const std::map<std::string, CharacterDef>& characterDefs();
    // Once at resource load, after the "npcboar" animation set is loaded: the wrench and laugh
    // frame events, and the definitions table.
    static void registerFrameEvents();

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // Script names that are not plain names are dropped with a warning.
    void afterLoad() override;
    void update() override;
    void reset() override;
    void buildVisuals() override;
    void drawBack(float alpha, int32_t elapsed) override;
    void drawLight(float alpha, int32_t elapsed) override;

    void beginScriptControl() override;
    void endScriptControl() override;
    void walk(int32_t direction) override;
    void setPosition(int32_t atCol, int32_t atRow, int32_t newFacing) override;
    void setTouchScript(const std::string& name) override;
    void setTalkScript(const std::string& name) override;
    void doAction(const std::string& action) override;
    void setIdleAnimation(const std::string& animation) override;
    void getSpeechAnchor(int32_t& x, int32_t& y) override;
    void getSpeechColours(uint32_t& box, uint32_t& text) override;
    void getNameKey(std::string& key) override;
    void getTalkSound(std::string& soundEvent) override;
    void talk(uint32_t code) override;
    void getMeetingSpot(int32_t& atCol, int32_t& atRow, int32_t& newFacing) override;
    void fadeTo(uint32_t argb, uint32_t frames) override;
    using BaseNPC::setIdleAnimation;

    // The script actor name of the character ("cletus" for the hermit, "swatrz" for swartz).
    const char* actorName() const;

    std::string characterName;
    std::string spawnFlag;
    bool spawnIfFalse = false;
    std::string touchScript;
    std::string talkScript;
    bool touched = false;
    std::string talkSound;
    uint32_t boxColour = 0;
    uint32_t textColour = 0;
    std::vector<uint32_t> idleVariants;
    uint32_t runAnimation = 0;
    uint32_t sitAnimation = 0;
    uint32_t turnAnimation = 0;
    uint32_t standAnimation = 0;
    uint32_t talkAnimation = 0;
    bool hasRun = false;
    bool hasSit = false;
    bool hasTurn = false;
    bool hasStand = false;
    bool hasTalk = false;
    int32_t mode = ModeUnchosen;
    int32_t savedMode = ModeUnchosen;
    int32_t modeCounter = 0;
    int32_t modeTimer = 0;
    bool fading = false;
    uint32_t fadeTarget = 0;
    float fadeFrames = 0.0f;
    float fadeElapsed = 0.0f;

private:
    void stepMode(World& stage);
    // Whether the cell is occupied for this character (the world's combined test).
    bool occupied(int64_t atCol, int64_t atRow, int32_t flags, int32_t direction) const;
};
