#pragma once
// Mersenne twister MT19937 with one state for the whole program: constructing a generator with a
// seed reseeds that shared state and so restarts the sequence for every user. GUI thread only.

#include <cstdint>
#include <span>

// The seed the shared state gets when the program starts.
constexpr uint32_t kMTRandStartSeed = 0;

class MTRand_int32
{
public:
    MTRand_int32();
    explicit MTRand_int32(uint32_t seed);
    virtual ~MTRand_int32() = default;

    uint32_t next();
    // next() modulo n. The draw is taken even for n = 0, which gives 0 instead of dividing by zero.
    uint32_t nextBelow(uint32_t n)
    {
        const uint32_t r = next();
        return n ? r % n : 0;
    }
    uint32_t operator()() { return next(); }

    static void seed(uint32_t s);
    static void seedByArray(std::span<const uint32_t> key);

    // The shared state as it stands: the 624 words and the position of the next draw among them
    // (624 when the next draw regenerates them). Read by a replay's state hash.
    static std::span<const uint32_t> stateWords();
    static int statePosition();
};

class MTRand_uint32 : public MTRand_int32
{
public:
    using MTRand_int32::MTRand_int32;
};
