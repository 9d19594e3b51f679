#pragma once
// Points SDL's audio at its "disk" driver, which writes the real mix (16-bit stereo frames) into a
// file in a temporary folder, and reads that file back: the loudest sample on each side over a
// stretch of frames the mixer writes from now on.

#include "platform/MixerAudioBackend.h"
#include "support/TempFolder.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

class DiskAudioOutput
{
public:
    struct Peaks
    {
        int left = 0;
        int right = 0;
        size_t frames = 0;
        int loudest() const { return std::max(left, right); }
    };

    // Frames a change may take to reach the file: the buffer being mixed when it was made.
    static constexpr size_t kSettle = 2 * MixerAudioBackend::kBufferFrames;
    static constexpr size_t kMeasure = 4 * MixerAudioBackend::kBufferFrames;

    // Takes effect for audio opened after this.
    DiskAudioOutput()
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    }

    size_t written() const
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        return in ? size_t(in.tellg()) : 0;
    }

    // Waits (a few seconds at most, however busy the machine) until `frames` more are written.
    void skipFrames(size_t frames) const
    {
        const size_t target = written() + frames * 4;
        for (int i = 0; i < 1000 && written() < target; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    Peaks peaksFrom(size_t offset) const
    {
        std::ifstream in(path, std::ios::binary);
        in.seekg(std::streamoff(offset / 4 * 4));
        Peaks peaks;
        int16_t frame[2];
        while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
            peaks.left = std::max(peaks.left, std::abs(int(frame[0])));
            peaks.right = std::max(peaks.right, std::abs(int(frame[1])));
            ++peaks.frames;
        }
        return peaks;
    }

    // The first frame at or after byte `offset` with a non-zero sample, counted in frames from
    // `offset`; the number of frames read when there is none.
    size_t firstAudibleFrom(size_t offset) const
    {
        std::ifstream in(path, std::ios::binary);
        in.seekg(std::streamoff(offset / 4 * 4));
        size_t frames = 0;
        int16_t frame[2];
        while (in.read(reinterpret_cast<char*>(frame), sizeof frame) && frame[0] == 0 && frame[1] == 0)
            ++frames;
        return frames;
    }

    // Lets the mixer write kMeasure frames after a change has settled and reports what they hold.
    Peaks measure() const
    {
        skipFrames(kSettle);
        const size_t from = written();
        skipFrames(kMeasure);
        return peaksFrom(from);
    }

private:
    TempFolder folder;
    std::string path = folder.file("mix.raw");
};

// The demo content's sound folder in the build's data folder.
inline std::string demoSoundFolder()
{
    const char* data = std::getenv("KESTRUNE_DATA_DIR");
    return std::string(data ? data : "data") + "/sound";
}
