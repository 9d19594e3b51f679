/*
 * Runs the story's boar characters, whose name, fixed at construction, selects both their
 * animations and a record of colours, voice and idle variants. buildVisuals copies that record
 * into the object, and reset falls back on the copied variants when it has to choose a mode, so it
 * relies on buildVisuals having run first. After that, update drops the character one cell at a
 * time, handles talk and touch and steps the mode, which drawBack and drawLight also read for the
 * welding effects. Scripts steer the same object through walk, talk, fadeTo and the rest, while
 * beginScriptControl and endScriptControl park and restore the mode.
 */
#include "characters/NPCMiner.h"

#include "characters/Miner.h"
#include "characters/MinerFrameEvents.h"
#include "core/GameRandom.h"
#include "core/NameHash.h"
#include "effects/EmitterManager.h"
#include "effects/GenericChunkEmitter.h"
#include "input/sound/SoundPlayer.h"
#include "objects/ObjectTypeRegistry.h"
#include "render/GameRenderer.h"
#include "render/RenderLight.h"
#include "render/SpriteRegistry.h"
#include "render/SpriteRender.h"
#include "script/NamedFlags.h"
#include "world/World.h"
#include "world/WorldObjects.h"

#include <algorithm>
#include <memory>

namespace {

constexpr ObjectType kWotanKind = 57;
const uint32_t kSheetTexture = NameHash(NPCMiner::kSheet).value;
const uint32_t kWotanRide = NameHash("wotan_ride").value;

// Occupancy questions: who asks (the flags) and the downward direction.
constexpr int32_t kFallAsker = 4;
constexpr int32_t kWalkAsker = 2;
constexpr int32_t kMeetAsker = 1;
constexpr int32_t kDown = 3;

// The work mode's sparks leave from the front of the bench, its light above it.
constexpr int32_t kSparkX = 44;
constexpr int32_t kSparkY = 18;
constexpr int32_t kLightX = 40;
constexpr int32_t kLightY = 18;

CharacterDef def(uint32_t box, uint32_t text, const char* voice, std::initializer_list<const char*> variants = {})
{
    CharacterDef d;
    for (const char* v : variants)
        d.idleVariants.push_back(NameHash(v).value);
    d.boxColour = box;
    d.textColour = text;
    d.talkSound = voice;
    return d;
}

// Built on the first call, so it is ready even for a caller running during static initialisation.
// It is handed out non-const because characterDef may add records to it.
std::map<std::string, CharacterDef>& definitions()
{
    static std::map<std::string, CharacterDef> table = {
        {"hamm", def(0xFFFFFFD0, 0xFF404000, "talk_sboar1")},
        {"macoran", def(0xFFD0D0A0, 0xFF202000, "talk_sboar4")},
        {"hermit", def(0xFFA0A0A0, 0xFF000020, "talk_cletus", {"hermit_sit_blink"})},
        {"grayson", def(0xFFC8C8C8, 0xFF202000, "talk_sboar3")},
        {"rederix", def(0xFFE0E0A0, 0xFF202000, "talk_sboar4")},
        {"wotan", def(0xFFC0D0F0, 0xFF002040, "talk_sboar1")},
        {"porcino", def(0xFFD0D0A0, 0xFF202000, "talk_sboar2")},
        {"fisher", def(0xFFD0D0A0, 0xFF202000, "talk_sboar3")},
        {"archer", def(0xFFD0D0A0, 0xFF202000, "talk_sboar1", {"archer_sitsmoke"})},
        {"adrick", def(0xFFD0D0A0, 0xFF202000, "talk_sboar1")},
        {"kintyre", def(0xFFD0D0A0, 0xFF202000, "talk_sboar1", {"kintyre_relax", "kintyre_sniff"})},
        {"swartz", def(0xFFD0D0D0, 0xFF002040, "talk_sboar1", {"swartz_bowtie", "swartz_pecdance"})},
        {"cold", def(0xFFC0C0D0, 0xFF004020, "talk_cold", {"cold_look", "cold_arm"})},
        {"matheson", def(0xFFC0C0D0, 0xFF004020, "talk_sboar1", {"matheson_type"})},
    };
    return table;
}

// The wrench's strike throws chips off the bench of the first wotan of the striking character's
// world; the animation plays the clang in every case.
class WotanWrenchCallback final : public SoundPlayCallback
{
public:
    // Doubles as the hook for the chips: asking for the sound name also adds the emitter. Without
    // a world or a wotan in it, only the sound remains.
    const char* soundName(AnimationOwner* owner) override
    {
        World* stage = worldOfOwner(owner);
        if (!stage)
            return "clang";
        const WorldObjects::ObjectList found = stage->objects().ofType(kWotanKind);
        if (found.empty())
            return "clang";
        // Cells are 32 pixels wide. A wotan at column 10, row 5 gives x 320 and y 160, so the
        // chips start between x 308 and 316 at y 189.
        const float x = float(found.front()->col) * 32.0f;
        const float y = float(found.front()->row) * 32.0f;
        ChunkEmitterSettings s;
        s.xMin = x - 12.0f;
        s.yMin = y + 29.0f;
        s.xMax = x - 4.0f;
        s.yMax = y + 29.0f;
        s.vxMin = -2.0f;
        s.vyMin = -2.0f;
        s.vxMax = 2.0f;
        s.vyMax = -4.5f;
        s.vzMin = 0.5235988f;
        s.vzMax = -0.5235988f;
        s.lifeMin = 60.0f;
        s.lifeMax = 90.0f;
        s.count = 10;
        s.duration = 5;
        s.frameMode = 1;
        s.frameX = 192.0f;
        s.frameY = 352.0f;
        s.overlayX = 0.0f;
        s.overlayY = 320.0f;
        stage->emitters().addEmitter(
            std::make_shared<GenericChunkEmitter>(NameHash("objects").value, s, GenericChunkEmitter::kLowPool));
        return "clang";
    }
};

// Each kind makes the class with its character's name.
const bool registered = [] {
    // Runs during static initialisation. Going through kinds() rather than a namespace-level table
    // guarantees that the rows exist by then, and each factory gets its own std::string of the
    // name.
    for (const NPCMinerKind& kind : NPCMiner::kinds())
        ObjectKindRegistration(kind.kindName, objectFactory<NPCMiner>(std::string(kind.characterName)));
    return true;
}();

} // namespace

const std::vector<NPCMinerKind>& NPCMiner::kinds()
{
    // The second column is the key into the definitions and the prefix of the animation names.
    // hildi, mowg and cultist have no definition and so use the default record.
    static const std::vector<NPCMinerKind> table = {
        {"miner_hildi", "hildi", "hildi"},
        {"miner_macoran", "macoran", "macoran"},
        {"miner_grayson", "grayson", "grayson"},
        {"miner_rederix", "rederix", "rederix"},
        {"miner_hamm", "hamm", "hamm"},
        {"miner_wotan", "wotan", "wotan"},
        {"npc_archer", "archer", "archer"},
        {"npc_matheson", "matheson", "matheson"},
        {"npc_cold", "cold", "cold"},
        {"npc_mowg", "mowg", "mowg"},
        {"npc_swartz", "swartz", "swatrz"},
        {"npc_adrick", "adrick", "adrick"},
        {"npc_kintyre", "kintyre", "kintyre"},
        {"npc_cletus", "hermit", "cletus"},
        {"npc_porcino", "porcino", "porcino"},
        {"npc_fisher", "fisher", "fisher"},
        {"npc_cultist", "cultist", "cultist"},
    };
    return table;
}

// operator[] inserts a default record for an unknown name, so the table can grow here. The
// returned reference stays valid, because std::map does not move its elements on insertion.
const CharacterDef& NPCMiner::characterDef(const std::string& name) { return definitions()[name]; }

const std::map<std::string, CharacterDef>& NPCMiner::characterDefs() { return definitions(); }

// The events hang on the sheet's shared animation set, not on one character, so they need
// registering only once. The last statement makes sure the definitions table exists from here on.
void NPCMiner::registerFrameEvents()
{
    AnimationSet& set = getSpriteRegistry().getAnimationSet(kSheet);
    set.setFrameEvent(NameHash("wotan_wrench").value, 36, std::make_shared<WotanWrenchCallback>());
    set.setFrameEvent(NameHash("hermit_laugh").value, 15, std::make_shared<SimpleSoundPlayCallback>("cletus_laugh"));
    (void)definitions();
}

// The animation names are hashed once here. The timer's random start, for instance 37 % 20 + 10 =
// 27 updates, keeps characters made together from acting in step.
NPCMiner::NPCMiner(int32_t col, int32_t row, const std::string& name)
    : BaseNPC(col, row, kSheet)
    , characterName(name)
    , runAnimation(NameHash(name + "_run").value)
    , sitAnimation(NameHash(name + "_sit").value)
    , turnAnimation(NameHash(name + "_turn").value)
    , standAnimation(NameHash(name + "_stand").value)
    , talkAnimation(NameHash(name + "_talk").value)
    , modeTimer(gameRand() % 20 + 10)
{
    offsetY = kOffsetY;
    facing = kFacingLeft;
    mainPart.shadowFrame = getSpriteRegistry().getSheet(kSheet).getFrame(NameHash("shadow.png").value);
    // Not every character has every animation, so later code asks these flags before it relies on
    // one.
    hasRun = mainPart.sprite.hasAnimation(runAnimation);
    hasSit = mainPart.sprite.hasAnimation(sitAnimation);
    hasTurn = mainPart.sprite.hasAnimation(turnAnimation);
    hasStand = mainPart.sprite.hasAnimation(standAnimation);
    hasTalk = mainPart.sprite.hasAnimation(talkAnimation);
    // Sitting is preferred to standing. With neither, the base class's idle is left alone, and
    // reset steps in if the sprite then has no frames.
    if (hasSit)
        mainPart.setIdle(sitAnimation);
    else if (hasStand)
        mainPart.setIdle(standAnimation);
}

// The result is either a literal from the table or a pointer into characterName, so in the second
// case it lives only as long as that string is unchanged.
const char* NPCMiner::actorName() const
{
    for (const NPCMinerKind& kind : kinds())
        if (characterName == kind.characterName)
            return kind.actorName;
    return characterName.c_str();
}

SerialFieldList NPCMiner::fields()
{
    // Timers, counters and fade state are not listed, so a loaded character starts them afresh.
    // The character name is missing too, since the object kind supplies it.
    return {makeInt32Field(facing), makeInt32Field(mainPart.idleAnimation), makeInt32Field(mainPart.currentAnimation),
        makeInt32Field(mainPart.queuedAnimation), makeStringField(spawnFlag), makeBoolField(spawnIfFalse),
        makeStringField(touchScript), makeStringField(talkScript), makeInt32Field(savedMode), makeInt32Field(mode)};
}

std::vector<PropertyDescriptor> NPCMiner::editorProperties()
{
    return {textProperty("Spawn only when flag", kScriptNameLength, &spawnFlag, kDefaultSpawnFlag),
        numberProperty(PropBool, "...is False", 0, 1, &spawnIfFalse, 0),
        scriptNameProperty("Exectute Script on Talk", kScriptNameLength, &talkScript),
        scriptNameProperty("Exectute Script on Touch", kScriptNameLength, &touchScript),
        choiceProperty("Facing:\n1=Right 2=Left", &facing, 0, {{"Right", kFacingRight}, {"Left", kFacingLeft}})};
}

void NPCMiner::afterLoad()
{
    // Loading fills the fields directly and bypasses setTalkScript and setTouchScript, so their
    // name test is repeated here.
    if (!acceptScriptName(talkScript, "talk"))
        talkScript.clear();
    if (!acceptScriptName(touchScript, "touch"))
        touchScript.clear();
}

// Takes 64-bit cells so that callers can add one to any column or row without overflow. Without a
// host the answer is false.
bool NPCMiner::occupied(int64_t atCol, int64_t atRow, int32_t flags, int32_t direction) const
{
    // A cell past the integer range is outside every map, where nothing stands.
    if (atCol < INT32_MIN || atCol > INT32_MAX || atRow < INT32_MIN || atRow > INT32_MAX)
        return false;
    ObjectHost* stage = host();
    return stage && stage->isCellOccupied(int32_t(atCol), int32_t(atRow), flags, direction, true);
}

void NPCMiner::update()
{
    // Taken before the fall and before any step, so a drop from row 5 to row 6 leaves prevRow at
    // 5.
    prevCol = col;
    prevRow = row;
    World* stage = world();
    if (!stage)
        return;
    // Falls at most one cell per update. The INT32_MAX test keeps row + 1 from overflowing.
    if (row < INT32_MAX && !occupied(col, int64_t(row) + 1, kFallAsker, kDown))
        setRow(row + 1);
    const Miner& player = stage->player();
    // Uses the row after the fall. A character in column 7 is in reach from columns 6, 7 and 8 of
    // its own row; the 64-bit subtraction cannot overflow for far-apart columns.
    const bool inZone = player.row() == row && std::abs(int64_t(player.col()) - int64_t(col)) <= 1;
    updateTalkAndTouch(inZone, actorName(), talkScript, touchScript, touched);
    stepMode(*stage);
}

void NPCMiner::stepMode(World& stage)
{
    switch (mode) {
    case ModeWander:
        // A walk call toward the other side only turns the character, so it takes a second draw of
        // the same direction to leave the cell.
        if (--modeTimer <= 0) {
            modeTimer = gameRand() % 20 + 10;
            walk(gameRand() % 500 > 250 ? kFacingLeft : kFacingRight);
        }
        break;
    case ModeIdleVariants:
        // A stored idle-variant mode of a character without variants idles plainly.
        if (idleVariants.empty())
            break;
        if (--modeTimer <= 0) {
            modeTimer = gameRand() % 100 + 30;
            playAnimation(idleVariants[size_t(gameRand()) % idleVariants.size()], false);
        }
        break;
    case ModeRest:
        // The counter is shared with the work mode. It is zero on a new object, so a character
        // that begins in rest goes to work on its first update.
        if (modeCounter > 0)
            --modeCounter;
        if (modeCounter <= 0) {
            mode = ModeWork;
            modeCounter = gameRand() % 12 + 10;
        }
        break;
    case ModeWork:
        if (modeCounter > 0) {
            // An early break changes the mode but keeps the counter: chosen at 15, this update
            // still sparks and leaves 14, and the rest then lasts those 14 updates instead of
            // drawing a new length.
            if (gameRand() % 80 == 0)
                mode = ModeRest;
            for (int burst = 0; burst < 2; ++burst)
                stage.emitters().spawnSparks(
                    float(col * 32 + kSparkX), float(row * 32 + kSparkY), 1, kSparkColour, true);
            --modeCounter;
        }
        // Also catches a character that enters work with a zero counter, as after construction: it
        // throws no sparks and first rests for a freshly drawn time.
        if (modeCounter <= 0) {
            mode = ModeRest;
            modeCounter = gameRand() % 30 + 10;
        }
        break;
    default:
        break;
    }
}

void NPCMiner::reset()
{
    // Stored modes may hold any integer. A 6 or a -1 becomes ModeUnchosen, so the choice below is
    // made again.
    const auto chosen = [](int32_t value) { return value >= 0 && value < kModeCount ? value : ModeUnchosen; };
    savedMode = chosen(savedMode);
    mode = chosen(mode);
    if (mode == ModeUnchosen) {
        // Among the names in kinds() only wotan begins with 'w'. Wander and rest are not picked
        // here; they come from a stored mode or from the work cycle.
        if (!characterName.empty() && characterName.front() == 'w')
            mode = ModeWork;
        else if (!idleVariants.empty())
            mode = ModeIdleVariants;
        else
            mode = ModeStill;
        // Gives endScriptControl a real mode to return to even if no beginScriptControl came
        // before it.
        savedMode = mode;
    }
    BaseNPC::reset();
    if (!mainPart.sprite.hasFrames()) {
        BaseNPC::setIdleAnimation(sitAnimation);
        playAnimation(mainPart.idleAnimation, true);
    }
    World* stage = world();
    // With spawnIfFalse unset, a flag of 0 compares false == false and removes the character; with
    // it set, a flag of 1 does. The test is made only on reset, so a later change of the flag has
    // no effect until the next one. An empty flag name keeps the character.
    if (!spawnFlag.empty() && stage && (getNamedFlag(stage, spawnFlag) > 0) == spawnIfFalse)
        remove();
}

void NPCMiner::buildVisuals()
{
    // Facing comes from stored data, while walk and getMeetingSpot expect one of the two values.
    if (facing != kFacingRight && facing != kFacingLeft)
        facing = kFacingLeft;
    const CharacterDef& d = characterDef(characterName);
    idleVariants = d.idleVariants;
    talkSound = d.talkSound;
    boxColour = d.boxColour;
    textColour = d.textColour;
}

void NPCMiner::drawBack(float alpha, int32_t elapsed)
{
    if (fading) {
        // The fade advances with drawing time, not with updates. A length of zero frames ends in
        // the first branch, so the division below never sees a zero.
        fadeElapsed += float(elapsed) / kFrameMicros;
        if (fadeElapsed >= fadeFrames) {
            tint = fadeTarget;
            fading = false;
        } else {
            // The blend always starts from opaque white.
            const float t = fadeElapsed / fadeFrames;
            uint32_t blended = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // Blends each of the four bytes, alpha included. Halfway to a target byte of 0
                // gives 255 - 127.5, cut to 127.
                const float target = float((fadeTarget >> shift) & 0xFFu);
                blended |= uint32_t(int32_t(255.0f + (target - 255.0f) * t) & 0xFF) << shift;
            }
            tint = blended;
        }
    }
    // Drawn after the tint is settled, so the new colour shows in this same frame, and before the
    // weld, which therefore lands on top.
    BaseNPC::drawBack(alpha, elapsed);
    if (mode != ModeWork)
        return;
    SpriteRender* sprites = currentSpriteRender();
    if (!sprites)
        return;
    SpriteFrame weld = getSpriteRegistry().getSheet(kSheet).getFrame(NameHash("wotan_weld.png").value);
    // Flips a local copy, leaving the frame in the shared sheet as it was.
    if (facing == kFacingLeft)
        weld.flipX();
    sprites->setBlendMode(1);
    sprites->addComplex(drawnPosition.x + kWeldOffsetX, drawnPosition.y, 0.0f, kSheetTexture, &weld, 0xFFFFFFFF);
    // The blend mode belongs to the shared renderer; left at 1, it would carry over to the sprites
    // that follow.
    sprites->setBlendMode(0);
}

void NPCMiner::drawLight(float alpha, int32_t elapsed)
{
    (void)alpha, (void)elapsed;
    if (mode != ModeWork)
        return;
    RenderLight light;
    light.x = float(col * 32 + kLightX);
    light.y = float(row * 32 + kLightY);
    light.height = kLightHeight;
    light.red = kLightRed;
    light.green = kLightGreen;
    light.blue = kLightBlue;
    light.radius = kLightRadius;
    light.kind = RenderLight::kPoint;
    gameRenderer().addLight(light);
}

void NPCMiner::beginScriptControl()
{
    // Must be paired with endScriptControl: a second call in between would store ModeStill as the
    // mode to return to. The mode's counters are frozen meanwhile, not cleared.
    savedMode = mode;
    mode = ModeStill;
}

void NPCMiner::endScriptControl() { mode = savedMode; }

void NPCMiner::walk(int32_t direction)
{
    // Stays at the current column when the call only turns the character or the direction is
    // neither side, and the test below then takes no step.
    int64_t target = col;
    if (direction == kFacingRight || direction == kFacingLeft) {
        if (facing == direction) {
            target = direction == kFacingRight ? int64_t(col) + 1 : int64_t(col) - 1;
        } else {
            facing = direction;
            if (hasTurn)
                playAnimation(turnAnimation, false);
        }
    }
    const ObjectHost* stage = host();
    if (!stage)
        return;
    const TileMap& map = stage->tiles();
    if (map.width() <= 0 || map.height() <= 0)
        return;
    // At column 19 of a map 20 wide, a step right gives 20, is clamped back to 19 and so counts as
    // no move.
    target = std::clamp<int64_t>(target, 0, map.width() - 1);
    setRow(std::clamp<int32_t>(row, 0, map.height() - 1));
    // A step needs a free cell ahead and an occupied one beneath it, so walking never leads over
    // an edge. On the map's last row there is no cell beneath, and no step is taken.
    if (row + 1 < map.height() && target != col && !occupied(target, row, kWalkAsker, facing)
        && occupied(target, int64_t(row) + 1, kWalkAsker, kDown)) {
        setCol(int32_t(target));
        playAnimation(runAnimation, false);
    }
}

void NPCMiner::setPosition(int32_t atCol, int32_t atRow, int32_t newFacing)
{
    // The previous cell is set to the new one as well, so the jump leaves no trace of a move from
    // the old place.
    setCell(atCol, atRow);
    prevCol = atCol;
    prevRow = atRow;
    facing = newFacing;
}

// A rejected name clears the script already set rather than keeping it.
void NPCMiner::setTouchScript(const std::string& name) { touchScript = acceptScriptName(name, "touch") ? name : ""; }

void NPCMiner::setTalkScript(const std::string& name) { talkScript = acceptScriptName(name, "talk") ? name : ""; }

// Expects the full animation name; the character's own name is not put in front, unlike in the
// constructor.
void NPCMiner::doAction(const std::string& action) { playAnimation(NameHash(action).value, false); }

void NPCMiner::setIdleAnimation(const std::string& animation) { BaseNPC::setIdleAnimation(NameHash(animation).value); }

void NPCMiner::getSpeechAnchor(int32_t& x, int32_t& y)
{
    x = int32_t(drawnPosition.x + (facing == kFacingLeft ? 8.0f : 24.0f));
    y = int32_t(drawnPosition.y);
}

void NPCMiner::getSpeechColours(uint32_t& box, uint32_t& text)
{
    box = boxColour;
    text = textColour;
}

// Built from the character name, not the script actor name, so the hermit gives "hermit name" and
// not "cletus name".
void NPCMiner::getNameKey(std::string& key) { key = characterName + " name"; }

void NPCMiner::getTalkSound(std::string& soundEvent) { soundEvent = talkSound; }

void NPCMiner::talk(uint32_t code)
{
    (void)soundPlayer().playSound(talkSound.c_str(), 1.0f, 0.0f);
    if (!hasTalk || !hasSit)
        return;
    // Alternates the pose by the code's lowest bit: 97 is odd and shows the resting pose, 98 is
    // even and shows the talking one. While wotan's idle is the ride, that ride replaces sitting
    // as the resting pose.
    const bool odd = (code & 1u) != 0;
    if (characterName == "wotan" && mainPart.idleAnimation == kWotanRide)
        playAnimation(odd ? kWotanRide : talkAnimation, true);
    else
        playAnimation(odd ? sitAnimation : talkAnimation, true);
}

void NPCMiner::getMeetingSpot(int32_t& atCol, int32_t& atRow, int32_t& newFacing)
{
    const auto spot = [&] {
        atRow = row;
        if (facing == kFacingRight) {
            atCol = col + 1;
            newFacing = kFacingLeft;
        } else {
            atCol = col - 1;
            newFacing = kFacingRight;
        }
    };
    // Fills the outputs before the world is looked up, so the caller gets a spot even without one.
    spot();
    World* stage = world();
    if (!stage)
        return;
    const bool blocked = stage->isTileOccupied(atCol, atRow, kMeetAsker, newFacing)
        || stage->isMinerOccupied(atCol, atRow, kMeetAsker, newFacing)
        || stage->isObjectOccupied(atCol, atRow, kMeetAsker, newFacing);
    // newFacing is opposite to the character's own, so taking it over turns the character round.
    // In column 10 facing right, a blocked column 11 yields column 9 with the visitor facing
    // right. This second spot is not tested.
    if (blocked && hasTurn) {
        facing = newFacing;
        playAnimation(turnAnimation, false);
        spot();
    }
}

void NPCMiner::fadeTo(uint32_t argb, uint32_t frames)
{
    // Only records the fade; drawBack carries it out. A call during a running fade starts over.
    fading = true;
    fadeTarget = argb;
    fadeFrames = float(frames);
    fadeElapsed = 0.0f;
}
