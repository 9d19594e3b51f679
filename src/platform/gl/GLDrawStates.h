#pragma once
// The state a draw call runs under, as far as a software driver builds the code it shades with:
// the program, the vertex layout, the target's formats and draw buffers, blending, colour and depth
// writes, the depth test, and the format, size class and sampling of each texture the program
// reads. Such a driver compiles that code the first time it meets a combination (tens of
// milliseconds each) and keeps it for the context's life, so a frame that meets a new one
// stalls. While a Recording lives, every draw of the renderer notes its state's key in it; the
// keys let a test hold the combinations the frame meets against the ones drawn ahead of it.
// The creating GL context must be current. GUI thread only.

#include <set>
#include <string>
#include <string_view>

namespace GLDrawStates {
// The key of the state a draw issued now would run under (GL queries: slow, for recording only).
// State that cannot change what a draw does is left out of it: the depth writes while the depth
// test is off, the blending while no colour channel is written.
std::string current();

// Called just before each draw call: adds `part` (the renderer's part that draws) and current()
// to the live recording, if any.
void note(std::string_view part);

// Notes the keys of every draw made while it lives (one at a time).
class Recording
{
public:
    Recording();
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
    const std::set<std::string>& keys() const { return keys_; }

private:
    friend void note(std::string_view part);
    std::set<std::string> keys_;
};
}
