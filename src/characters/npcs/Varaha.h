#pragma once
// The sleeping giant: a character three cells by three made of a body, a face and a pair of arms.
// Scripts put it to sleep, surprise it, make it "zorm" or wake it; the player talks to it from the
// script area named "varaha_interact" rather than from its own cells. Its touch script is kept
// and saved but never started. Held by its world's object list; GUI thread only.

#include "characters/ScriptedCharacter.h"

#include <cstdint>
#include <string>

class Varaha : public ScriptedCharacter
{
public:
    static constexpr const char* kSheet = "varaha";
    static constexpr const char* kActorName = "varaha";
    // The script area the player talks to the giant from.
    static constexpr const char* kInteractArea = "varaha_interact";
    static constexpr int32_t kSize = 3;
    // The anchor lies one cell right of the object's cell and 60 pixels below its bottom edge.
    static constexpr int32_t kOffsetX = 32;
    static constexpr int32_t kOffsetY = 60;
    static constexpr uint32_t kBoxColour = 0xFFFFFAEE;
    static constexpr uint32_t kTextColour = 0xFF6A5F30;

    Varaha(int32_t col, int32_t row);

    // The touch script, the talk script, then idle, current and queued animation of the body, the
    // face and the arms.
    SerialFieldList fields() override;
    void update() override;
    // Columns col to col + 3 and rows row to row + 3, both ends included.
    bool occupies(int32_t atCol, int32_t atRow) override;
    void getSize(int32_t& outWidth, int32_t& outHeight) override;
    int32_t width() override { return kSize; }
    int32_t height() override { return kSize; }
    // Layers without an animation of their own get the sleeping giant's: body, asleep, arms.
    void buildVisuals() override;

    // "surprise", "sleep", "zorm" and "awake"; other names do nothing at all.
    void doAction(const std::string& action) override;
    void getSpeechAnchor(int32_t& x, int32_t& y) override;
    void getSpeechColours(uint32_t& box, uint32_t& text) override;
    void getNameKey(std::string& key) override;
    void getTalkSound(std::string& soundEvent) override;
    // The voice only.
    void talk(uint32_t code) override;
    void getMeetingSpot(int32_t& atCol, int32_t& atRow, int32_t& newFacing) override;

    NpcSpritePart faceLayer;
    NpcSpritePart armsLayer;
};
