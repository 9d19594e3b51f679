/*
 * Folds a world into five independent 32-bit hashes, one per part. WorldStateHash::of calls one
 * helper per part, and each helper feeds its values to its own Mixer, so a difference in one part
 * cannot change another part's hash. The order and width in which values are added belong to the
 * hash: reordering, regrouping or dropping an add changes the result for the same world.
 * firstDifferentPart and text then work on the stored numbers alone and need no world.
 */
#include "world/WorldStateHash.h"

#include "characters/Miner.h"
#include "core/GameRandom.h"
#include "core/MTRand.h"
#include "core/SaveGame.h"
#include "core/Serializable.h"
#include "tiles/TileMap.h"
#include "world/World.h"

#include <cstdio>
#include <map>

namespace {

// 64-bit FNV-1a over whole values rather than bytes (a stage's cells are hashed every tick), with
// a final avalanche folding the state to 32 bits.
class Mixer
{
public:
    // Xor comes before the multiply, so each value is scattered by every later step and order
    // counts: adding 1 then 2 differs from 2 then 1.
    void add(uint64_t value) { state = (state ^ value) * 1099511628211ull; }
    void add(std::span<const uint8_t> bytes)
    {
        // The length goes in first because the tail is padded with zeros: {1} and {1, 0} both give
        // a rest of 1, and only the lengths 1 and 2 tell them apart.
        add(bytes.size());
        std::size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            uint64_t word = 0;
            for (std::size_t b = 0; b < 8; ++b)
                word |= uint64_t(bytes[i + b]) << (8 * b);
            add(word);
        }
        // Takes the 0 to 7 bytes left over. Eleven bytes add the length, one full word and a rest
        // of three bytes; eight bytes or none still add a rest of 0.
        uint64_t rest = 0;
        for (std::size_t b = 0; i + b < bytes.size(); ++b)
            rest |= uint64_t(bytes[i + b]) << (8 * b);
        add(rest);
    }
    uint32_t result() const
    {
        // A multiply carries differences only towards higher bits, so each shift brings the high
        // half down before the next one. The return folds both halves together instead of dropping
        // the upper 32 bits.
        uint64_t h = state;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ull;
        h ^= h >> 33;
        return uint32_t(h ^ (h >> 32));
    }

private:
    uint64_t state = 1469598103934665603ull;
};

// Callers cast signed values to uint32_t first, so -1 fills its own half as 0xFFFFFFFF and does
// not spill into the other: pack(1, 2) is 0x200000001.
uint64_t pack(uint32_t low, uint32_t high) { return uint64_t(low) | uint64_t(high) << 32; }

uint32_t tilesHash(const TileMap& map)
{
    Mixer m;
    m.add(pack(uint32_t(map.width()), uint32_t(map.height())));
    for (int32_t row = 0; row < map.height(); ++row)
        for (int32_t col = 0; col < map.width(); ++col) {
            const TileCell& c = map.tileAt(col, row);
            // The shifts give type and health 16 bits each and the other four fields 8 each, which
            // fills the word. A field made wider would overlap its neighbour.
            m.add(uint64_t(c.type) | uint64_t(c.spare) << 16 | uint64_t(c.flags) << 24 | uint64_t(c.health) << 32
                | uint64_t(c.fallCounter) << 48 | uint64_t(c.state) << 56);
            m.add(uint64_t(c.fillTag) | uint64_t(c.state2) << 8 | uint64_t(c.image) << 16 | uint64_t(c.blendImage) << 24
                | uint64_t(c.crust[0]) << 32 | uint64_t(c.crust[1]) << 40 | uint64_t(c.crust[2]) << 48
                | uint64_t(c.crust[3]) << 56);
            const BackTileCell& b = map.backCellAt(col, row);
            m.add(uint64_t(b.type) | uint64_t(b.image) << 16 | uint64_t(b.blendImage) << 24 | uint64_t(b.crust[0]) << 32
                | uint64_t(b.crust[1]) << 40 | uint64_t(b.crust[2]) << 48 | uint64_t(b.crust[3]) << 56);
            // The word above is already full with type, two images and four crust bytes, so spare
            // needs an add of its own.
            m.add(b.spare);
        }
    for (const uint16_t pool : map.stageState().phaseHealth())
        m.add(pool);
    return m.result();
}

uint32_t objectsHash(World& world)
{
    Mixer m;
    Bytes blob;
    for (const ObjectEntry& entry : world.objects().list()) {
        // Added before the null check, so an entry without an object still counts by its type and
        // its place in the list.
        m.add(uint32_t(entry.type));
        if (!entry.object)
            continue;
        m.add(pack(uint32_t(int32_t(entry.object->col)), uint32_t(int32_t(entry.object->row))));
        blob.clear();
        serializeFields(blob, *entry.object);
        m.add(blob);
    }
    return m.result();
}

uint32_t minersHash(const World& world)
{
    Mixer m;
    for (const auto& miner : world.miners().list()) {
        const Miner& x = *miner;
        m.add(pack(uint32_t(x.col()), uint32_t(x.row())));
        m.add(pack(uint32_t(x.prevCol()), uint32_t(x.prevRow())));
        m.add(pack(uint32_t(x.facing()), x.isActive() ? 1u : 0u));
        // The queue varies in length, so its size goes in ahead of the steps; it marks where they
        // stop and the fixed fields begin.
        m.add(x.stepQueue().size());
        for (const MinerStep& step : x.stepQueue()) {
            m.add(pack(uint32_t(step.col), uint32_t(step.row)));
            m.add(pack(step.animation, uint32_t(step.keepControls) | uint32_t(step.forceAnimation) << 8));
        }
        m.add(pack(uint32_t(x.health) | uint32_t(x.maxHealth) << 16, uint32_t(x.combo) | uint32_t(x.comboPrev) << 16));
        m.add(pack(uint32_t(x.comboHold) | uint32_t(x.comboStep) << 16, uint32_t(x.comboFlashTicks)));
        m.add(pack(uint32_t(x.lastDigType) | uint32_t(x.hitAboveTicks) << 16 | uint32_t(x.active) << 24,
            uint32_t(x.recallTicks)));
        m.add(pack(uint32_t(x.interactHeldTicks), uint32_t(x.peerTicks)));
        m.add(pack(uint32_t(x.pushTicks), uint32_t(x.scriptLock)));
        // One byte for each of eight flags, so no two share a bit; the remaining four go in the
        // next word.
        m.add(uint64_t(x.recallLatch) | uint64_t(x.interacting) << 8 | uint64_t(x.peering) << 16
            | uint64_t(x.pushing) << 24 | uint64_t(x.stompPending) << 32 | uint64_t(x.stompHit) << 40
            | uint64_t(x.diving) << 48 | uint64_t(x.airborne) << 56);
        m.add(uint64_t(x.visible) | uint64_t(x.calm) << 8 | uint64_t(x.scriptedPending) << 16
            | uint64_t(x.comboFlash) << 24);
        m.add(pack(x.requestedAnimation(), uint32_t(x.ticksSinceRequest())));
        m.add(x.currentAbility().nameHash);
    }
    return m.result();
}

// A flag of value 0 reads as one never set (reading a missing flag makes it with 0), so only the
// others count: whether a read made the entry yet is no difference in the game.
uint32_t flagsHash(const World& world)
{
    Mixer m;
    // std::map iterates by ascending key, so the order in which flags were first set does not
    // matter. The marker after each set keeps them apart: flag 5 = 1 hashes differently as a story
    // flag than as a local one.
    const auto addSet = [&m](const std::map<uint32_t, int32_t>& flags) {
        for (const auto& [flag, value] : flags)
            if (value != 0)
                m.add(pack(flag, uint32_t(value)));
        m.add(0xF1A65ull); // the story flags end here
    };
    addSet(saveGame().flags());
    addSet(world.localFlags());
    return m.result();
}

uint32_t randomHash()
{
    Mixer m;
    m.add(gameRandState());
    // The position counts as well as the words: two generators with equal words but different
    // positions go on to give different numbers.
    m.add(uint32_t(MTRand_int32::statePosition()));
    for (const uint32_t word : MTRand_int32::stateWords())
        m.add(word);
    return m.result();
}

} // namespace

WorldStateHash WorldStateHash::of(World& world)
{
    WorldStateHash h;
    h.parts[Tiles] = tilesHash(world.tiles());
    h.parts[Objects] = objectsHash(world);
    h.parts[Miners] = minersHash(world);
    h.parts[Flags] = flagsHash(world);
    h.parts[Random] = randomHash();
    return h;
}

const char* WorldStateHash::partName(std::size_t part)
{
    // Indexed by Part, so the order must match the enum. If kPartCount grows without a name here,
    // the new entry is a null pointer, which text() would pass to std::string.
    static constexpr const char* kNames[kPartCount] = {"tile map", "objects", "miners", "flags", "random state"};
    return part < kPartCount ? kNames[part] : "?";
}

// Enum order decides among several differences: if objects and random state both differ, the
// answer is Objects.
std::size_t WorldStateHash::firstDifferentPart(const WorldStateHash& other) const
{
    for (std::size_t part = 0; part < kPartCount; ++part)
        if (parts[part] != other.parts[part])
            return part;
    return kPartCount;
}

std::string WorldStateHash::text() const
{
    std::string out;
    for (std::size_t part = 0; part < kPartCount; ++part) {
        // Eight hex digits and the terminator take 9 of the 16 characters.
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", parts[part]);
        out += (part ? ", " : "") + std::string(partName(part)) + " " + hex;
    }
    return out;
}
