/*
 * Runs a large character drawn as three layers, body, face and arms, that are animated separately.
 * buildVisuals() gives sleeping defaults to layers with nothing to show, and doAction() changes
 * the mood by setting the face and the arms over the same body. Talking is tied to a marker placed
 * in the stage, not to the giant's own cells: update() looks it up every tick, shows the hint and
 * starts the talk script from there.
 */
#include "characters/npcs/Varaha.h"

#include "characters/Miner.h"
#include "core/NameHash.h"
#include "input/sound/SoundPlayer.h"
#include "objects/ObjectTypeRegistry.h"
#include "objects/ScriptedSequenceMarker.h"
#include "script/ScriptHelp.h"
#include "world/World.h"

#include <memory>

namespace {

constexpr const char* kVarahaVoice = "talk_dean";
uint32_t hashOfVaraha(const char* name) { return NameHash(name).value; }

// The speech box hangs at the giant's left shoulder.
constexpr float kVarahaSpeechY = 40.0f;
// A miner meets the giant down at its left, four columns out and three rows below.
constexpr int32_t kMeetCols = 4;
constexpr int32_t kMeetRows = 3;

// Whether the layer's current animation is one of its set with pictures to show.
bool showsFrames(NpcSpritePart& part)
{
    // Zero means that no animation has been set. The test also has a side effect: a layer whose
    // animation exists is restarted before its frames are checked.
    if (part.currentAnimation == 0 || !part.sprite.hasAnimation(part.currentAnimation))
        return false;
    part.restart();
    return part.sprite.hasFrames();
}

const bool registeredVaraha = [] {
    ObjectKindRegistration("varaha", objectFactory<Varaha>());
    return true;
}();

} // namespace

Varaha::Varaha(int32_t col, int32_t row)
    : ScriptedCharacter(col, row, kSheet)
    , faceLayer(kSheet)
    , armsLayer(kSheet)
{
    offsetX = kOffsetX;
    offsetY = kOffsetY;
    facing = kFacingLeft;
    // No idle animation is chosen here; buildVisuals() fills in the ones still lacking.
    addLayers({&faceLayer, &armsLayer});
}

SerialFieldList Varaha::fields()
{
    SerialFieldList list = {makeStringField(touchScript), makeStringField(talkScript)};
    for (NpcSpritePart* part : {&mainPart, &faceLayer, &armsLayer}) {
        list.push_back(makeInt32Field(part->idleAnimation));
        list.push_back(makeInt32Field(part->currentAnimation));
        list.push_back(makeInt32Field(part->queuedAnimation));
    }
    return list;
}

bool Varaha::occupies(int32_t atCol, int32_t atRow)
{
    const int64_t dx = int64_t(atCol) - int64_t(col), dy = int64_t(atRow) - int64_t(row);
    // Both ends count, so a giant at column 10 answers for columns 10 to 13, one more than its
    // width of 3.
    return dx >= 0 && dx <= kSize && dy >= 0 && dy <= kSize;
}

void Varaha::getSize(int32_t& outWidth, int32_t& outHeight)
{
    outWidth = kSize;
    outHeight = kSize;
}

void Varaha::buildVisuals()
{
    // Layers that already have a picture keep their animation, so a pose set before this call is
    // not replaced by the sleeping one.
    if (!showsFrames(mainPart))
        BaseNPC::setIdleAnimation(hashOfVaraha("vbody"));
    if (!showsFrames(faceLayer)) {
        faceLayer.setIdle(hashOfVaraha("vsleep"));
        faceLayer.play(hashOfVaraha("vsleep"), true);
    }
    if (!showsFrames(armsLayer))
        armsLayer.setIdle(hashOfVaraha("varms_updown"));
}

void Varaha::update()
{
    World* stage = world();
    if (!stage)
        return;
    Miner& player = stage->player();
    std::shared_ptr<ScriptedSequenceMarker> area;
    // Without the marker in the stage there is neither a hint nor a way to talk. An empty talk
    // script also hides the hint, even inside the area.
    if (ScriptHelp::findMarker(*stage, kInteractArea, area) && area->occupies(player.col(), player.row())) {
        hint.wanted = talkScript.empty() ? 0 : 1;
        if (!talkScript.empty() && player.wantsToInteract())
            startScript(talkScript, kActorName);
    } else {
        hint.wanted = 0;
    }
    hint.updateHint(world());
}

void Varaha::doAction(const std::string& action)
{
    const bool known = action == "surprise" || action == "sleep" || action == "zorm" || action == "awake";
    // Leaving before the body is touched is what keeps an unknown name from having any effect.
    if (!known)
        return;
    BaseNPC::setIdleAnimation(hashOfVaraha("vbody"));
    if (action == "surprise") {
        // Surprise and zorm only play on the face. Its idle animation stays as "sleep" or "awake"
        // last set it.
        faceLayer.play(hashOfVaraha("vsuprise"), true);
    } else if (action == "sleep") {
        faceLayer.setIdle(hashOfVaraha("vsleep"));
        faceLayer.play(hashOfVaraha("vsleep"), true);
    } else if (action == "zorm") {
        faceLayer.play(hashOfVaraha("vzorm"), true);
    } else {
        faceLayer.setIdle(hashOfVaraha("vblink"));
        armsLayer.setIdle(hashOfVaraha("varms_inout"));
        // Returns early because waking has its own arm movement, which the shared line below would
        // overwrite.
        return;
    }
    armsLayer.setIdle(hashOfVaraha("varms_updown"));
}

void Varaha::getSpeechAnchor(int32_t& x, int32_t& y)
{
    x = int32_t(float(col) * 32.0f);
    y = int32_t(float(row) * 32.0f + kVarahaSpeechY);
}

void Varaha::getSpeechColours(uint32_t& box, uint32_t& text)
{
    box = kBoxColour;
    text = kTextColour;
}

void Varaha::getNameKey(std::string& key) { key = "varaha name"; }

void Varaha::getTalkSound(std::string& soundEvent) { soundEvent = kVarahaVoice; }

void Varaha::talk(uint32_t code)
{
    (void)code;
    (void)soundPlayer().playSound(kVarahaVoice, 1.0f, 0.0f);
}

void Varaha::getMeetingSpot(int32_t& atCol, int32_t& atRow, int32_t& newFacing)
{
    // For a giant at column 10, row 5, the spot is column 6, row 8, and the miner faces right,
    // towards it.
    atCol = col - kMeetCols;
    atRow = row + kMeetRows;
    newFacing = kFacingRight;
}
