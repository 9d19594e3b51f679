#pragma once
// What belongs to a stage (objects, miners, sequences) knows its stage through this base: its host
// (world/ObjectHost.h), the play world or the level editor's map, hands over its address as it
// makes or takes the member in, and the member works on that host rather than on the one shown on
// screen. An object has its host from the moment its kind's factory made it for the host; miners
// and sequences from the moment their world takes them in. The member keeps the address while the
// host holds it; GUI thread only.
//
// Play-only parts (miners, camera, HUD, sequences, stage-local flags, effects) are reached through
// world(), which is null while no play world holds the member: a member made for the level editor,
// a kind's object made for no stage, or a miner or sequence not yet taken in. A member that may run
// there asks, and does nothing of play without one.
//
// A member is also the owner its animated sprites hand to their frame events, so an event's
// callback reaches the member's stage rather than the one shown.

#include "render/SoundPlayCallback.h"

class ObjectHost;
class World;

class WorldMember : public AnimationOwner
{
public:
    // The stage the member belongs to; null before any host made or took it in.
    ObjectHost* host() const { return owner; }
    // The play world the member belongs to; null without a host and for a host that is not played
    // (the editor's map).
    World* world() const;
    // Called by the host that makes or takes the member in.
    void attachTo(ObjectHost& holder) { owner = &holder; }

protected:
    WorldMember() = default;
    ~WorldMember() override = default;
    WorldMember(const WorldMember&) = default;
    WorldMember& operator=(const WorldMember&) = default;

private:
    ObjectHost* owner = nullptr;
};
