#pragma once
// A lift inside a stage (kind "portal_intrastage"): the use button in it sends the player to the
// first other lift of the stage that carries the same "Target" text. The trip is a short sequence
// the world runs: the player walks in and fades out, is moved while unseen, and walks out fading
// in. It looks like a door of the door styles. Owned by its world's object list; GUI thread only.

#include "objects/BaseStylishDoor.h"
#include "objects/InteractiveObject.h"
#include "script/ScriptedSequence.h"

#include <cstdint>
#include <string>

class Televator : public InteractiveObject, public BaseStylishDoor
{
public:
    static constexpr int32_t kMaxTargetLength = 32;

    // The trip: the player frozen for 14 ticks, walking in (fading out over the last three of
    // six), away for four (moved on the fourth), walking out for four (fading in).
    class TeleportScript : public ScriptedSequence
    {
    public:
        static constexpr int32_t kWalkInTicks = 6;
        static constexpr int32_t kAwayTicks = 4;
        static constexpr int32_t kWalkOutTicks = 4;
        // Values of walkInKind.
        static constexpr int32_t kWalkIn = 0;
        static constexpr int32_t kWalkInLift = 1;

        TeleportScript(int32_t destCol, int32_t destRow, int32_t walkInKind = kWalkIn);
        void update() override;
        bool isFinished() override { return phase == 0; }
        bool endsOnReset() override { return false; }

        int32_t walkInKind;
        int32_t countdown = kWalkInTicks;
        int32_t destCol;
        int32_t destRow;
        int32_t phase = 1; // 1 walking in, 2 away, 3 walking out, 0 done
    };

    Televator(int32_t col, int32_t row);

    SerialFieldList fields() override;
    std::vector<PropertyDescriptor> editorProperties() override;
    void buildVisuals() override { buildFrame(); }
    void reset() override { buildFrame(); }
    void drawBackest(float alpha, int32_t elapsed) override;
    // Sends the player to the partner; a lift without one leaves the player where it is.
    void interact() override;

    // The first other lift of the world's list with the same target text, or null.
    Televator* partner() const;

    std::string pairName;
};
