/*
 * Each player call is first appended to `log` through record(), and the setters then store the
 * value that the getters read back. The query methods filter or print that one log in call order.
 * Clearing the log leaves the stored music, volumes and flags as they were.
 */
#include "support/RecordingSoundPlayer.h"

#include <cstdio>

RecordingSoundPlayer::RecordingSoundPlayer() = default;

RecordingSoundPlayer::~RecordingSoundPlayer() = default;

void RecordingSoundPlayer::record(const char* operation, const char* name, std::vector<float> values)
{
    // A std::string must not be built from a null pointer, so a null name is stored as an empty
    // one.
    log.push_back({operation, name ? name : "", std::move(values)});
}

std::vector<RecordingSoundPlayer::Call> RecordingSoundPlayer::callsOf(const std::string& operation) const
{
    std::vector<Call> out;
    for (const auto& call : log) {
        if (call.operation == operation)
            out.push_back(call);
    }
    return out;
}

std::vector<std::string> RecordingSoundPlayer::namesOf(const std::string& operation) const
{
    std::vector<std::string> out;
    for (const auto& call : log) {
        if (call.operation == operation)
            out.push_back(call.name);
    }
    return out;
}

std::string RecordingSoundPlayer::transcript() const
{
    std::string text;
    for (const auto& call : log) {
        text += call.operation;
        // An empty name is left out together with its space: playSound("jump", 1, 0) prints
        // "playSound jump 1 0", and stopMusic prints just "stopMusic".
        if (!call.name.empty())
            text += " " + call.name;
        for (float v : call.values) {
            char number[32];
            // %g prints at most six significant digits, so close values can look alike here while
            // `values` keeps the full float.
            std::snprintf(number, sizeof number, " %g", double(v));
            text += number;
        }
        text += "\n";
    }
    return text;
}

void RecordingSoundPlayer::stopAllLoops() { record("stopAllLoops", nullptr); }

SoundResult RecordingSoundPlayer::playSound(const char* name, float volume, float pan)
{
    // playOneShot forwards here, so animation sounds appear in the log as playSound too.
    record("playSound", name, {volume, pan});
    return playResult;
}

void RecordingSoundPlayer::releaseLoop(const char* name) { record("releaseLoop", name); }

void RecordingSoundPlayer::startLoop(const char* name, float volume, float pan)
{
    record("startLoop", name, {volume, pan});
}

void RecordingSoundPlayer::adjustLoop(const char* name, float volume, float pan)
{
    record("adjustLoop", name, {volume, pan});
}

void RecordingSoundPlayer::sustainSound(const char* name, float frames, float volume, float pan)
{
    record("sustainSound", name, {frames, volume, pan});
}

void RecordingSoundPlayer::stopMusic()
{
    record("stopMusic", nullptr);
    // Forgetting the name lets a later playMusic of the same track start it again instead of
    // returning early.
    music.clear();
    musicPlaying = false;
}

void RecordingSoundPlayer::playMusic(const char* name)
{
    record("playMusic", name);
    // The request is already logged at this point; a null name or the current track changes no
    // state. Asking for "a" twice gives two log entries but one start.
    if (!name || music == name)
        return;
    music = name;
    musicPlaying = true;
}

void RecordingSoundPlayer::setMusicParameter(float value)
{
    record("setMusicParameter", nullptr, {value});
    parameter = value;
}

void RecordingSoundPlayer::setMusicFadeTarget(float target)
{
    record("setMusicFadeTarget", nullptr, {target});
    // A target of exactly zero makes isMusicAudible() false even while a track is playing.
    fadeTarget = target;
}

void RecordingSoundPlayer::setSoundVolume(float scale)
{
    record("setSoundVolume", nullptr, {scale});
    soundScale = scale;
}

void RecordingSoundPlayer::setMusicVolume(float scale)
{
    record("setMusicVolume", nullptr, {scale});
    musicScale = scale;
}

void RecordingSoundPlayer::update(uint64_t elapsedMicros) { record("update", nullptr, {float(elapsedMicros)}); }

bool RecordingSoundPlayer::init()
{
    record("init", nullptr);
    return initResult;
}

void RecordingSoundPlayer::shutdown() { record("shutdown", nullptr); }

void RecordingSoundPlayer::setSoundEnabled(bool on)
{
    record("setSoundEnabled", nullptr, {on ? 1.0f : 0.0f});
    soundOn = on;
}

void RecordingSoundPlayer::setMusicEnabled(bool on)
{
    record("setMusicEnabled", nullptr, {on ? 1.0f : 0.0f});
    musicOn = on;
}

void RecordingSoundPlayer::pauseAll()
{
    record("pauseAll", nullptr);
    // Only this flag changes; musicPlaying stays set, so isMusicAudible() gives the same answer
    // during a pause.
    isPaused = true;
}

void RecordingSoundPlayer::resumeAll()
{
    record("resumeAll", nullptr);
    isPaused = false;
}
