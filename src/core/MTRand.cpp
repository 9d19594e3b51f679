/*
 * Runs the twister on one function-local state that all generator objects share; the objects hold
 * no numbers of their own. Seeding fills the 624 words and sets the index to the end, so the next
 * draw first regenerates the whole block, and later draws walk through it.
 */
#include "core/MTRand.h"

#include <array>

namespace {

constexpr int kN = 624;
constexpr int kM = 397;

struct SharedState
{
    std::array<uint32_t, kN> words {};
    int index = kN;
    bool initialised = false;
};

SharedState& shared()
{
    static SharedState state;
    return state;
}

// Built during static initialisation just for its side effect of seeding the shared state.
const MTRand_int32 startupSeed(kMTRandStartSeed);

void regenerate(SharedState& s)
{
    constexpr uint32_t kMatrix = 0x9908B0DFu;
    constexpr uint32_t kUpper = 0x80000000u;
    constexpr uint32_t kLower = 0x7FFFFFFFu;
    for (int i = 0; i < kN; ++i) {
        const uint32_t y = (s.words[i] & kUpper) | (s.words[(i + 1) % kN] & kLower);
        // The update works in place, so later words draw on new ones: at i = 227 the index (227 +
        // 397) % 624 is 0, already regenerated.
        s.words[i] = s.words[(i + kM) % kN] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
    }
    s.index = 0;
}

} // namespace

MTRand_int32::MTRand_int32()
{
    // Joins the running sequence when there is one, rather than restarting it for other users.
    if (!shared().initialised)
        seed(5489u);
}

MTRand_int32::MTRand_int32(uint32_t s) { seed(s); }

void MTRand_int32::seed(uint32_t s)
{
    auto& st = shared();
    st.words[0] = s;
    for (int i = 1; i < kN; ++i)
        st.words[i] = 1812433253u * (st.words[i - 1] ^ (st.words[i - 1] >> 30)) + static_cast<uint32_t>(i);
    st.index = kN;
    st.initialised = true;
}

void MTRand_int32::seedByArray(std::span<const uint32_t> key)
{
    seed(19650218u);
    auto& st = shared();
    auto& w = st.words;
    int i = 1;
    size_t j = 0;
    const size_t keyLength = key.size();
    // Runs for the longer of state and key, so every key word is mixed in; a shorter key repeats.
    for (size_t k = (kN > keyLength ? kN : keyLength); k; --k) {
        w[i] = (w[i] ^ ((w[i - 1] ^ (w[i - 1] >> 30)) * 1664525u)) + (keyLength ? key[j] : 0u)
            + static_cast<uint32_t>(j);
        ++i;
        ++j;
        if (i >= kN) {
            // Index 0 stands in for the last word, because the next round at i = 1 reads w[i - 1].
            w[0] = w[kN - 1];
            i = 1;
        }
        if (j >= keyLength)
            j = 0;
    }
    for (int k = kN - 1; k; --k) {
        w[i] = (w[i] ^ ((w[i - 1] ^ (w[i - 1] >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
        ++i;
        if (i >= kN) {
            w[0] = w[kN - 1];
            i = 1;
        }
    }
    // A non-zero first word rules out an all-zero state, which would yield only zeros.
    w[0] = 0x80000000u;
    st.index = kN;
}

uint32_t MTRand_int32::next()
{
    auto& st = shared();
    if (st.index >= kN)
        regenerate(st);
    uint32_t y = st.words[st.index++];
    // The shifts and masks scramble a copy; the stored word stays as the next regeneration needs
    // it.
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

std::span<const uint32_t> MTRand_int32::stateWords() { return shared().words; }

int MTRand_int32::statePosition() { return shared().index; }
