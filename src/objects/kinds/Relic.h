#pragma once
// A relic lying in a stage (kind "relic"): the player takes it with the use button on its cell.
// Taking it records the find in the stage's record, sets the relic's story flag and plays the gift
// scene; from the next reset on (stage start, checkpoint return) an owned relic is gone. Owned by
// its world's object list; GUI thread only.

#include "objects/InteractiveObject.h"
#include "render/SpriteFrame.h"
#include "world/Hinting.h"

#include <cstdint>
#include <string>
#include <vector>

class Relic : public InteractiveObject
{
public:
    // The hint: the shrine's icon and the use button, as the shrines show it.
    static constexpr uint16_t kHintIcon = 412;
    static constexpr int kHintButton = 9;
    static constexpr int kNoButton = 18;
    // "Index No" range: the stage record keeps sixteen relic bits, from bit 16 on.
    static constexpr int32_t kMaxIndex = 15;
    static constexpr int kFirstFoundBit = 16;
    static constexpr const char* kGiftCommand = "GiveRelic";

    Relic(int32_t col, int32_t row);

    // The editor's "Relic" entries: the defined names sorted bytewise, each with its NameHash.
    static std::vector<PropertyChoice> relicChoices();

    // The name, the index, whether it starts switched on.
    SerialFieldList fields() override;
    // A relic whose name is not a plain name is refused with a warning.
    bool isValidOnLoad() override;
    void update() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // An owned relic leaves the stage.
    void reset() override;
    void buildVisuals() override;
    void drawBack(float alpha, int32_t elapsed) override;
    void drawOverlay(float alpha, int32_t elapsed) override;
    // Gives the relic, once: a taken relic ignores the player until it leaves at the next reset.
    void interact() override;

    Hinting hint;
    std::string relicId;
    SpriteFrame frame;
    bool taken = false;
    bool startsEnabled = false;
    int32_t indexNo = 0;
};
