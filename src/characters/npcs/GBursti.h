#pragma once
// The seated boar: a character on a chair who leans, smokes, flips a coin or sits at a desk when a
// script names the pose, and talks in one of three talking animations of the pose. Its body, a
// blinking layer and a gesture layer are drawn; a fourth layer is kept and stored but never drawn.
// Starts its talk and touch scripts as every character does (its hint can be switched off by the
// desk pose). Held by its world's object list; GUI thread only.

#include "characters/ScriptedCharacter.h"

#include <cstdint>
#include <string>

class GBursti : public ScriptedCharacter
{
public:
    static constexpr const char* kSheet = "gbursti";
    static constexpr const char* kActorName = "gbursti";
    static constexpr int32_t kOffsetY = -4;
    static constexpr int32_t kCoinFlipOffsetY = -2;
    // The talk zone runs from two columns left to three columns right of the chair.
    static constexpr int32_t kZoneLeft = 2;
    static constexpr int32_t kZoneRight = 3;
    static constexpr uint32_t kBoxColour = 0xFFFFFAEE;
    static constexpr uint32_t kTextColour = 0xFF6A5F30;

    GBursti(int32_t col, int32_t row);

    // The scripts, the coin-flip pose, the vertical offset, then idle, current and queued
    // animation of the body, the blink layer, the gesture layer and the spare layer.
    SerialFieldList fields() override;
    void update() override;
    // The talk zone: the player's row is the chair's (the row below in the coin-flip pose) and its
    // column within kZoneLeft left and kZoneRight right of it.
    bool occupies(int32_t atCol, int32_t atRow) override;

    // The poses: "coinflip", "leanin", "leanout", "desk", "default", "cigar_down", "cigar_up".
    void doAction(const std::string& action) override;
    void getSpeechAnchor(int32_t& x, int32_t& y) override;
    void getSpeechColours(uint32_t& box, uint32_t& text) override;
    void getNameKey(std::string& key) override;
    void getTalkSound(std::string& soundEvent) override;
    // The voice; every other call starts one of the pose's three talking animations.
    void talk(uint32_t code) override;
    void getMeetingSpot(int32_t& atCol, int32_t& atRow, int32_t& newFacing) override;

    bool talkToggle = false;
    bool leaning = false;
    bool coinFlipPose = false;
    // Off in the desk pose: the player gets no hint, though talking still works.
    bool hintEnabled = true;
    NpcSpritePart blinkLayer;
    NpcSpritePart idleLayer;
    // Stored and set by the poses, never drawn.
    NpcSpritePart spareLayer;

private:
    // The three layers' idle animations.
    void setLayers(const char* blink, const char* spare, const char* idle);
};
