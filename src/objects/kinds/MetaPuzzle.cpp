/*
 * Turns stomps into steps through a sequence of letters. whileInside() checks a stomp against the
 * letter at progress: a match advances it and sets flags, a miss returns progress to 0 and clears
 * the step flags. The solved flag is left alone by a miss.
 */
#include "objects/kinds/MetaPuzzle.h"

#include "characters/Miner.h"
#include "input/sound/SoundPlayer.h"
#include "objects/AreaLabel.h"
#include "objects/ObjectTypeRegistry.h"
#include "script/NamedFlags.h"
#include "world/World.h"

#include <cctype>

namespace {

const ObjectKindRegistration kMeta("trigger_meta", objectFactory<MetaPuzzle>());

std::string progressFlag(uint32_t digit) { return "%meta_" + std::to_string(digit); }

} // namespace

MetaPuzzle::MetaPuzzle(int32_t col, int32_t row)
    : TriggerObject(col, row, 3)
{
}

SerialFieldList MetaPuzzle::fields() { return {makeStringField(sequence), makeBoolField(silent)}; }

std::vector<PropertyDescriptor> MetaPuzzle::editorProperties()
{
    return {textProperty("Sequence", kMaxSequenceLength, &sequence, ""),
        numberProperty(PropBool, "Silent", 0, 1, &silent, 0)};
}

void MetaPuzzle::whileInside()
{
    World* playing = world();
    if (!playing)
        return;
    World& stage = *playing;
    // Once solved, progress stays at the end and later stomps are ignored; an empty sequence stops
    // here too.
    if (!stage.player().stompHit || progress >= sequence.size())
        return;
    const char letter = char(std::tolower(static_cast<unsigned char>(sequence[progress])));
    // Any other letter gives -1, which matches no column.
    const int32_t target = letter == 'l' ? col : letter == 'c' ? col + 1 : letter == 'r' ? col + 2 : -1;
    if (target >= 0 && stage.player().col() == target) {
        ++progress;
        if (progress >= sequence.size()) {
            // A stage without a name still records the puzzle, under the bare prefix.
            const std::string solved = std::string("$meta_") + (stage.levelName() ? stage.levelName() : "");
            // The flag must be read before it is set below, or the fanfare would never play.
            if (getNamedFlag(&stage, solved) == 0 && !silent)
                (void)soundPlayer().playSound("fanafare", 1.0f, 0.0f);
            setNamedFlag(&stage, solved, 1);
        }
        if (progress < uint32_t(kProgressFlags))
            setNamedFlag(&stage, progressFlag(progress), 1);
        return;
    }
    // The missed stomp is not tried as a new first letter: with "lcr", stomping l, l leaves
    // progress at 0.
    progress = 0;
    for (uint32_t digit = 0; digit < uint32_t(kProgressFlags); ++digit)
        setNamedFlag(&stage, progressFlag(digit), 0);
}

void MetaPuzzle::drawEditorLabel(float, int32_t)
{
    Objects::drawAreaLabel(col, row, areaWidth, areaHeight, kLabelColour, "Meta Trigger", "", true);
}
