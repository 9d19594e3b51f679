#pragma once
// The stage's collectibles, numbered 0 to 15 in their stage: gems ("gem_holder") and pearls
// ("pearl_holder") set into a tile's cell and taken when that cell loses its tile (the decoration's
// rules), and the free-standing pearl ("pearl_holder_evil") taken when the player comes next to
// it. What was taken is kept in the save's record of the stage (gems in bits 0-15 of its collected
// word, pearls in bits 16-31), so a collectible taken in an earlier visit shows as a ghost and gives
// nothing. In time-attack stages gems and pearls are time bonuses. A number the record cannot hold
// is refused when the object is made. Owned by the world's object list; GUI thread only.

#include "objects/DecoObject.h"

#include <cstdint>

namespace Collectibles {

// Numbers the stage record keeps, and where pearls start in its collected word.
constexpr int32_t kRecordedIds = 16;
constexpr int32_t kPearlBit = 16;
// Ticks a time bonus takes off the time-attack clock.
constexpr int32_t kTimeBonusTicks = 720;
constexpr uint16_t kTimeBonusImage = 51;

// What a kind of holder looks like and where its bits lie.
struct Looks
{
    const char* kindName;
    const char* pictureLabel; // the editor's picture row
    uint16_t firstImage; // the picture row's range and a new holder's picture
    uint16_t lastImage;
    uint16_t ghostImage;
    int32_t firstBit; // of the collected word
};

} // namespace Collectibles

// A gem or pearl in a tile's cell: the shared record keeping, ghost and time-bonus set-up, the
// taking and the editor's number. The kinds give the bit, the pictures and what taking shows.
class CollectibleHolder : public DecoObject
{
public:
    // The decoration's fields, then the number.
    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    // Refused, with a warning, for a number the stage record cannot hold; else the support test.
    bool isValidOnLoad() override;
    // A time bonus in a time-attack stage; otherwise a ghost when the record has it taken.
    void reset() override;
    // Taken: the record's bit set, then the time bonus, the kind's show, or a ghost's crumbs.
    void breakApart() override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    int32_t gemId = 0;
    bool ghost = false;
    bool timeBonus = false;

protected:
    CollectibleHolder(int32_t col, int32_t row, const Collectibles::Looks& looks);
    // The sound and effects of a first taking (not a ghost's, not a time bonus's).
    virtual void showTaken() = 0;

private:
    Collectibles::Looks looks;
};

// Kind "gem_holder": a blue-lit gem.
class GemHolder : public CollectibleHolder
{
public:
    GemHolder(int32_t col, int32_t row);
    // Draws the gem again over the lit scene and lights it; a ghost draws nothing here.
    void drawLight(float alpha, int32_t elapsed) override;

protected:
    // "gem_get" and the cash piece.
    void showTaken() override;
};

// Kind "pearl_holder": a green-lit, sparkling pearl; taking one starts the "doomclock" sequence.
class PearlHolder : public CollectibleHolder
{
public:
    PearlHolder(int32_t col, int32_t row);
    // The sparkle (not for a ghost), then the decoration's tick.
    void update() override;
    void drawLight(float alpha, int32_t elapsed) override;

protected:
    // "pearl_get", three rings of effects, a burst and the sequence.
    void showTaken() override;
};

// Kind "pearl_holder_evil": a free-standing pearl, taken (and left standing, dark) when the player
// is on its row in its own or a neighbouring column. It shares its bit with the pearl of its number.
class EvilPearlHolder : public Objects::GameObject
{
public:
    static constexpr uint16_t kUntakenCell = 108;
    static constexpr uint16_t kTakenCell = 109;

    using GameObject::GameObject;

    SerialFieldList fields() override { return {makeInt32Field(gemId)}; }
    std::vector<PropertyDescriptor> editorProperties() override;
    bool isValidOnLoad() override;
    void update() override;
    // Taken already when the record says so.
    void reset() override;
    void drawBack(float alpha, int32_t elapsed) override;
    void drawLight(float alpha, int32_t elapsed) override;
    void drawEditorLabel(float alpha, int32_t elapsed) override;

    int32_t gemId = 0;
    bool taken = false;
    uint16_t cell = kUntakenCell;
};
