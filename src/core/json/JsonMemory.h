#pragma once
// Memory for JSON documents, kept for the next document instead of being given back. The C library
// returns large freed blocks to the system at once, and faulting fresh pages in again costs more than
// reading the text itself (on a virtual machine many times more), so the standard-size chunks that
// hold value bodies and a few large blocks (cleaned texts, indexes) are cached, up to fixed bounds.
// Thread-safe; shared by every document of the process.

#include <cstddef>

class JsonMemory
{
public:
    static constexpr std::size_t kChunkBytes = std::size_t(64) << 10;

    // A chunk of kChunkBytes.
    static void* takeChunk();
    static void giveChunk(void* chunk);
    // A block of at least `bytes`; `capacity` receives its real size, to be handed back with it.
    static void* takeBlock(std::size_t bytes, std::size_t& capacity);
    static void giveBlock(void* block, std::size_t capacity);
};
