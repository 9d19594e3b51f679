// Demo content: an original placeholder sound for every sound event the game plays, a short
// looping tune for every music theme and the other music events, and the sound project
// "sound/kestrune.json" that binds them (format: data/sound/README.md).

#include "DemoContent.h"
#include "DemoSoundSynth.h"

#include "core/FileUtil.h"
#include "input/sound/MixerSoundPlayer.h"
#include "input/sound/MusicThemes.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace demo_sound;

namespace {

// One sound effect: the settings that go into the sound project, and the function that synthesises
// its samples.
struct EffectRecipe
{
    // Serves as both the WAV file name and the last part of the event path, so it must be unique
    // in the table.
    const char* name;
    bool loop;
    int maxInstances;
    std::function<Samples()> make;
};

// A falling sine with rough noise on top, both fading together. Tone and noise have the same
// length, so mixing does not lengthen the sound. Normalising comes last because the mix can pass 1
// and the decay changes the peak.
Samples thud(float fromHz, float toHz, float seconds, uint32_t seed)
{
    Samples s = tone(Wave::sine, fromHz, toHz, seconds);
    Samples grit = noise(seconds, 0.9f, seed);
    gain(grit, 0.6f);
    mixInto(s, grit);
    decay(s, 6.0f);
    normalise(s, 0.9f);
    return s;
}

// Fading noise; a higher smoothing makes it duller, a lower one sharper.
Samples burst(float seconds, float smoothing, uint32_t seed, float peak)
{
    Samples s = noise(seconds, smoothing, seed);
    decay(s, 8.0f);
    normalise(s, peak);
    return s;
}

Samples ping(float hz, float seconds, float peak)
{
    Samples s = tone(Wave::sine, hz, hz, seconds);
    // 2.76 is not a whole multiple, so the overtone does not blend into the base note and the
    // result rings like struck metal or wood.
    Samples overtone = tone(Wave::sine, hz * 2.76f, hz * 2.76f, seconds);
    gain(overtone, 0.4f);
    mixInto(s, overtone);
    decay(s, 6.0f);
    normalise(s, peak);
    return s;
}

Samples sweep(Wave wave, float fromHz, float toHz, float seconds)
{
    Samples s = tone(wave, fromHz, toHz, seconds);
    // The fade-out takes the last third, so a longer sweep also ends more gently.
    envelope(s, 0.01f, seconds / 3.0f);
    normalise(s, 0.6f);
    return s;
}

Samples notes(Wave wave, std::initializer_list<float> hz, float each)
{
    Samples s;
    for (float f : hz) {
        Samples n = tone(wave, f, f, each);
        // Each note gets its own envelope, so it starts and ends at zero and the joins do not
        // click.
        envelope(n, 0.005f, each / 2.0f);
        s = then(std::move(s), n);
    }
    normalise(s, 0.6f);
    return s;
}

// A loop of whole cycles of `hz` so it repeats without a click.
Samples hum(Wave wave, float hz, float seconds, float noiseLevel, uint32_t seed)
{
    // Rounds to whole cycles and derives the length from them: 70 Hz for 0.51 s is 35.7 cycles, so
    // 36 cycles and about 0.514 s. At least one cycle keeps a very short request from giving an
    // empty loop.
    const float cycles = std::max(1.0f, std::round(hz * seconds));
    const float length = cycles / hz;
    Samples s = tone(wave, hz, hz, length);
    Samples second = tone(Wave::sine, hz * 1.5f, hz * 1.5f, length);
    gain(second, 0.3f);
    mixInto(s, second);
    // The level is relative to the tone and may be above 1: the waterfall uses 2.5, so its noise
    // drowns the 40 Hz hum. The final normalise brings the sum back to 0.5.
    if (noiseLevel > 0.0f) {
        Samples n = noise(length, 0.8f, seed);
        gain(n, noiseLevel);
        mixInto(s, n);
    }
    s.resize(size_t(length * kRate));
    normalise(s, 0.5f);
    return s;
}

// A blip of 0.06 s that falls by 15 per cent, so 330 Hz ends at 280.5; speakers differ by pitch
// alone.
Samples voice(float hz) { return sweep(Wave::square, hz, hz * 0.85f, 0.06f); }

// Built once, on the first call, and kept until the program ends, so the returned reference stays
// valid. The functions in it do no work until makeSounds calls them. Recipes with noise carry
// their own seed, so two with the same settings still differ.
const std::vector<EffectRecipe>& effectRecipes()
{
    static const std::vector<EffectRecipe> recipes = {
        // Tiles.
        {"scrape", false, 4, [] { return burst(0.25f, 0.6f, 11, 0.6f); }},
        {"blockfall", false, 4, [] { return thud(110, 45, 0.25f, 12); }},
        {"landmine", false, 4, [] { return thud(80, 30, 0.7f, 13); }},
        {"laser_loop", true, 1, [] { return hum(Wave::saw, 220, 0.5f, 0.1f, 14); }},
        {"generator_loop", false, 2, [] { return sweep(Wave::saw, 110, 140, 0.4f); }},
        {"hover", false, 4, [] { return sweep(Wave::triangle, 300, 620, 0.25f); }},
        // Footsteps and the miner.
        {"step_dirt", false, 4, [] { return burst(0.05f, 0.85f, 21, 0.4f); }},
        {"step_sand", false, 4, [] { return burst(0.07f, 0.5f, 22, 0.35f); }},
        {"step_wood", false, 4, [] { return ping(240, 0.06f, 0.45f); }},
        {"step_stone", false, 4, [] { return burst(0.04f, 0.2f, 23, 0.45f); }},
        {"step_metal", false, 4, [] { return ping(1250, 0.12f, 0.4f); }},
        {"stomp_windup", false, 2, [] { return sweep(Wave::triangle, 180, 520, 0.3f); }},
        {"stomp_hit", false, 2, [] { return thud(140, 40, 0.35f, 24); }},
        {"boar_thud", false, 2, [] { return thud(160, 70, 0.15f, 25); }},
        {"dig_dirt", false, 4, [] { return burst(0.09f, 0.7f, 46, 0.45f); }},
        {"dig_stone", false, 4, [] { return burst(0.06f, 0.15f, 47, 0.5f); }},
        {"talk_fred", false, 2, [] { return voice(330); }},
        {"talk_hildi", false, 2, [] { return voice(520); }},
        // Objects and characters.
        {"check", false, 2,
            [] {
                // Both parts are already normalised, to 0.5 and 0.6, and are only joined, so the
                // noise stays a little quieter than the notes.
                return then(burst(0.2f, 0.1f, 31, 0.5f), notes(Wave::square, {880, 1175}, 0.12f));
            }},
        {"check_short", false, 2, [] { return burst(0.15f, 0.1f, 32, 0.5f); }},
        {"fanafare", false, 1,
            [] {
                return notes(Wave::square, {523, 659, 784, 1047}, 0.16f);
            }},
        {"gem_get", false, 4,
            [] {
                return notes(Wave::sine, {1319, 1760}, 0.1f);
            }},
        {"pearl_get", false, 4,
            [] {
                return notes(Wave::sine, {1047, 1319, 1568}, 0.12f);
            }},
        {"waterfall", true, 1, [] { return hum(Wave::sine, 40, 1.0f, 2.5f, 33); }},
        {"bigdoor_scrape", false, 1, [] { return burst(1.0f, 0.85f, 34, 0.6f); }},
        {"drill_hum", true, 1, [] { return hum(Wave::saw, 110, 0.5f, 0.3f, 35); }},
        {"drill_scrape", false, 4, [] { return burst(0.15f, 0.4f, 36, 0.5f); }},
        {"servo_start", false, 2, [] { return sweep(Wave::saw, 90, 180, 0.2f); }},
        {"servo_loop", true, 1, [] { return hum(Wave::triangle, 180, 0.5f, 0.05f, 37); }},
        {"servo_stop", false, 2, [] { return sweep(Wave::saw, 180, 80, 0.2f); }},
        {"clang", false, 4, [] { return ping(900, 0.4f, 0.6f); }},
        {"cletus_laugh", false, 1,
            [] {
                return notes(Wave::saw, {300, 0, 280, 0, 260}, 0.1f);
            }},
        {"talk_gb", false, 2, [] { return voice(200); }},
        {"talk_dean", false, 2, [] { return voice(150); }},
        {"talk_cletus", false, 2, [] { return voice(260); }},
        {"talk_cold", false, 2, [] { return voice(440); }},
        {"talk_sboar1", false, 2, [] { return voice(280); }},
        {"talk_sboar2", false, 2, [] { return voice(310); }},
        {"talk_sboar3", false, 2, [] { return voice(350); }},
        {"talk_sboar4", false, 2, [] { return voice(390); }},
        // Scripted sequences and particles.
        {"elevator_start", false, 2, [] { return then(thud(120, 60, 0.12f, 41), sweep(Wave::saw, 60, 100, 0.2f)); }},
        {"elevator_run", true, 1, [] { return hum(Wave::saw, 70, 0.5f, 0.2f, 42); }},
        {"elevator_stop", false, 2, [] { return thud(100, 40, 0.3f, 43); }},
        {"clock_tick", false, 2, [] { return ping(2000, 0.03f, 0.5f); }},
        {"crash", false, 2, [] { return thud(70, 25, 0.9f, 44); }},
        {"debris", false, 6, [] { return burst(0.05f, 0.3f, 45, 0.3f); }},
    };
    return recipes;
}

// Music events that are not themes: the level-end jingle and two scripted tracks.
struct ExtraMusic
{
    const char* name;
    bool loop;
};
// The loop flag also picks the tempo, the number of bars and the closing fade in makeSounds.
// "fanafare" is an effect as well; the separate folders and groups keep the two apart.
constexpr ExtraMusic kExtraMusic[] = {{"fanafare", false}, {"cheerful", true}, {"rocket", true}};

std::string number(float v)
{
    // %g writes at most six significant digits and drops trailing zeros, so 0.75 stays "0.75" and
    // the buffer is ample.
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

// One event of the sound project, added once its WAV file has been written.
struct ManifestEntry
{
    // The event path, a MixerSoundPlayer group and the name; the file below is relative to the
    // sound folder.
    std::string path;
    std::string file;
    const char* category;
    bool loop;
    int maxInstances;
    // In seconds; zero leaves both fade settings out of the text.
    float fadeOut;
    bool occlusion;
};

// Builds the JSON by joining strings without escaping them, so names and paths must not contain
// quotes or backslashes. The categories that entries refer to are the two listed here.
std::string manifestText(const std::vector<ManifestEntry>& entries)
{
    std::string text = "{\n  \"categories\": [\n"
                       "    { \"name\": \"sfx\", \"volume\": 1.0 },\n"
                       "    { \"name\": \"music\", \"volume\": 0.8 }\n"
                       "  ],\n  \"events\": [\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const ManifestEntry& e = entries[i];
        text += "    { \"path\": \"" + e.path + "\", \"files\": [\"" + e.file + "\"], \"category\": \"" + e.category
            + "\", \"loop\": " + (e.loop ? "true" : "false") + ", \"volume\": 1.0, \"pitch\": 1.0"
            + ", \"maxInstances\": " + std::to_string(e.maxInstances);
        if (e.fadeOut > 0.0f)
            text += ", \"fadeIn\": 0, \"fadeOut\": " + number(e.fadeOut);
        if (e.occlusion)
            text += ", \"occlusion\": { \"lowPassHz\": 600, \"duck\": 0.6 }";
        // JSON allows no comma after the last element, so only the entries before it get one.
        text += i + 1 < entries.size() ? " },\n" : " }\n";
    }
    return text + "  ]\n}\n";
}

// Writes the effects, then the theme tunes, then the extra tracks, collecting an entry for each.
// The sound project comes last, so a WAV file that fails ends the step before the project is
// touched.
bool makeSounds(const std::string& dataFolder)
{
    const std::string soundFolder = dataFolder + "/sound";
    std::error_code error;
    std::filesystem::create_directories(soundFolder + "/sfx", error);
    std::filesystem::create_directories(soundFolder + "/music", error);
    if (error) {
        std::fprintf(stderr, "demo sounds: cannot make %s: %s\n", soundFolder.c_str(), error.message().c_str());
        return false;
    }
    std::vector<ManifestEntry> entries;
    for (const EffectRecipe& recipe : effectRecipes()) {
        const std::string file = std::string("sfx/") + recipe.name + ".wav";
        if (!writeWav(soundFolder + "/" + file, recipe.make()))
            return false;
        // Effects have neither a fade-out nor occlusion; music below gets both.
        entries.push_back({std::string(MixerSoundPlayer::kEffectsGroup) + "/" + recipe.name, file, "sfx", recipe.loop,
            recipe.maxInstances, 0.0f, false});
    }

    auto addMusic = [&](const std::string& name, bool loop, const Tune& t) {
        const std::string file = "music/" + name + ".wav";
        Samples s = tune(t);
        // A track that plays once fades over its last 0.3 s. A looping one must not, or the dip
        // would be heard at every repeat.
        if (!loop)
            envelope(s, 0.0f, 0.3f);
        if (!writeWav(soundFolder + "/" + file, s))
            return false;
        // Two instances: the old track fades out while the next one starts.
        entries.push_back(
            {std::string(MixerSoundPlayer::kMusicGroup) + "/" + name, file, "music", loop, 2, 0.75f, true});
        return true;
    };
    static constexpr float kRoots[] = {196.0f, 220.0f, 247.0f, 262.0f, 294.0f, 330.0f};
    static constexpr Wave kLeads[] = {Wave::square, Wave::triangle, Wave::saw, Wave::sine};
    for (const auto& [id, event] : musicThemeEvents()) {
        Tune t;
        // The remainders repeat at different intervals, so neighbouring themes differ in several
        // ways at once. Id 7 gives root 220 Hz, minor, 104 beats per minute, 3 bars, a sine lead
        // and seed 1007.
        t.rootHz = kRoots[size_t(id) % 6];
        t.minor = id % 3 == 1;
        t.beatsPerMinute = 96 + 8 * (id % 6);
        t.bars = 2 + id % 2;
        t.lead = kLeads[size_t(id) % 4];
        t.seed = uint32_t(1000 + id);
        if (!addMusic(event, true, t))
            return false;
    }
    for (const ExtraMusic& extra : kExtraMusic) {
        Tune t;
        t.rootHz = 262.0f;
        // The jingle is one bar at 150 beats per minute, so 1.6 s; the looping tracks get two bars
        // at 132.
        t.beatsPerMinute = extra.loop ? 132 : 150;
        t.bars = extra.loop ? 2 : 1;
        // Seeded by the first letter only: two looping extras that start with the same letter
        // would get the same tune, as their other settings match.
        t.seed = uint32_t(2000 + extra.name[0]);
        if (!addMusic(extra.name, extra.loop, t))
            return false;
    }
    if (!writeFileAtomically(soundFolder + "/kestrune.json", manifestText(entries))) {
        std::fprintf(stderr, "demo sounds: cannot write the sound project\n");
        return false;
    }
    return true;
}

// Nothing reads this constant; its initialiser is what matters, as it registers the step during
// static initialisation.
[[maybe_unused]] const bool registered = registerDemoContentStep({"sounds", makeSounds});

} // namespace
