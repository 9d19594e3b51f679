/*
 * Covers the three steps a sound manifest goes through. parseSoundManifest turns JSON text into
 * categories and events, gives defaults to missing or mistyped members, and yields no manifest
 * when the text holds no object. checkSoundManifest then edits the manifest in place, dropping
 * entries that cannot be used and clamping numbers. loadSoundManifest does both for a file and
 * answers an empty manifest when the file is missing or too large. Each test builds its LogCapture
 * before the calls it checks, so that their warnings can be asserted too.
 */
#include "input/sound/SoundManifest.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(SoundManifest, ReadsEveryMemberOfAnEvent)
{
    LogCapture log;
    const auto manifest = parseSoundManifest(R"({
      "categories": [ { "name": "sfx", "volume": 0.8 }, { "name": "music" } ],
      "events": [
        { "path": "kestrune/music/main_theme", "files": ["music/a.wav", "music/b.wav"], "category": "music",
          "loop": true, "volume": 0.9, "pitch": 1.25, "maxInstances": 2, "fadeIn": 0.5, "fadeOut": 1.5,
          "occlusion": { "lowPassHz": 700, "duck": 0.4 }, "comment": "members we do not know are skipped" },
        { "path": "kestrune/sfx/hit", "files": ["hit.wav"], "category": "sfx" }
      ]
    })",
        "test.json");
    ASSERT_TRUE(manifest);
    // The unknown "comment" member must be skipped silently: a single warning for it would fail
    // here.
    EXPECT_EQ(log.lines().size(), 0u) << log.joined();
    ASSERT_EQ(manifest->categories.size(), 2u);
    EXPECT_EQ(manifest->categories[0].name, "sfx");
    EXPECT_FLOAT_EQ(manifest->categories[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(manifest->categories[1].volume, 1.0f);
    ASSERT_EQ(manifest->events.size(), 2u);
    const SoundEventDef& theme = manifest->events[0];
    EXPECT_EQ(theme.path, "kestrune/music/main_theme");
    EXPECT_EQ(theme.files, (std::vector<std::string> {"music/a.wav", "music/b.wav"}));
    EXPECT_EQ(theme.category, "music");
    EXPECT_TRUE(theme.loop);
    EXPECT_FLOAT_EQ(theme.volume, 0.9f);
    EXPECT_FLOAT_EQ(theme.pitch, 1.25f);
    EXPECT_EQ(theme.maxInstances, 2);
    EXPECT_FLOAT_EQ(theme.fadeInSeconds, 0.5f);
    EXPECT_FLOAT_EQ(theme.fadeOutSeconds, 1.5f);
    ASSERT_TRUE(theme.occlusion);
    EXPECT_FLOAT_EQ(theme.occlusion->lowPassHz, 700.0f);
    EXPECT_FLOAT_EQ(theme.occlusion->duck, 0.4f);
    // This event gives only path, files and category, so the values below are the defaults.
    const SoundEventDef& hit = manifest->events[1];
    EXPECT_FALSE(hit.loop);
    EXPECT_FLOAT_EQ(hit.volume, 1.0f);
    EXPECT_FLOAT_EQ(hit.pitch, 1.0f);
    EXPECT_EQ(hit.maxInstances, 0);
    EXPECT_FALSE(hit.occlusion);
}

TEST(SoundManifest, MembersOfTheWrongTypeKeepTheirDefaultsWithAWarning)
{
    LogCapture log;
    const auto manifest = parseSoundManifest(R"({ "events": [
        { "path": "g/e", "files": "one.wav", "category": 3, "loop": "yes", "volume": "loud",
          "maxInstances": 1e300, "occlusion": 5 } ] })",
        "test.json");
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->events.size(), 1u);
    const SoundEventDef& e = manifest->events[0];
    EXPECT_TRUE(e.files.empty());
    EXPECT_EQ(e.category, "");
    EXPECT_FALSE(e.loop);
    EXPECT_FLOAT_EQ(e.volume, 1.0f);
    // 1e300 is a number, so its type is right, but converting it straight to an integer would be
    // undefined. It becomes one above the limit instead, which still lets checkSoundManifest see
    // that it is too large.
    EXPECT_EQ(e.maxInstances, kSoundMaxInstances + 1) << "clamped before conversion, refused by the checks";
    EXPECT_FALSE(e.occlusion);
    // One warning each for files, category, loop, volume and occlusion makes five.
    EXPECT_GE(log.lines().size(), 5u) << log.joined();
    EXPECT_TRUE(log.contains("test.json"));

    // The top level must be an object: an array, empty text and a bare string give no manifest,
    // rather than an empty one.
    EXPECT_FALSE(parseSoundManifest("[]", "list.json"));
    EXPECT_FALSE(parseSoundManifest("", "empty.json"));
    EXPECT_FALSE(parseSoundManifest("\"text\"", "text.json"));
}

TEST(SoundManifest, ChecksDropUnusableEventsAndClampValues)
{
    // NaN compares false with both bounds, so a plain clamp can let it through. The checks must
    // replace it, with 1 for a volume and 0 for a fade.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SoundManifest manifest;
    manifest.categories = {{"sfx", 9.0f}, {"sfx", 1.0f}, {"", 1.0f}, {"music", nan}};
    auto event = [](std::string path, std::vector<std::string> files, std::string category = "sfx") {
        SoundEventDef def;
        def.path = std::move(path);
        def.files = std::move(files);
        def.category = std::move(category);
        return def;
    };
    SoundEventDef wild = event("g/wild", {"w.wav", "../../etc/passwd", "/abs.wav", "a//b.wav", "sub/./x.wav"});
    wild.volume = -1.0f;
    wild.pitch = 100.0f;
    wild.maxInstances = -3;
    wild.fadeInSeconds = nan;
    wild.fadeOutSeconds = 1e9f;
    wild.occlusion = SoundOcclusionDef {5.0f, 2.0f};
    // Only the first g/ok and g/wild survive. The others fail on a missing slash, an empty part
    // before or after it, a repeated path, an unknown category or a lack of files; g/onlybad ends
    // up without files once its single path is refused.
    manifest.events = {
        event("g/ok", {"sub/ok.wav"}),
        event("noslash", {"a.wav"}),
        event("/g/e", {"a.wav"}),
        event("g/", {"a.wav"}),
        event("g/ok", {"again.wav"}),
        event("g/nocat", {"a.wav"}, "voices"),
        event("g/nofiles", {}),
        event("g/onlybad", {"../up.wav"}),
        wild,
    };
    LogCapture log;
    checkSoundManifest(manifest, "test.json");

    ASSERT_EQ(manifest.categories.size(), 2u);
    EXPECT_FLOAT_EQ(manifest.categories[0].volume, kSoundMaxVolume);
    EXPECT_FLOAT_EQ(manifest.categories[1].volume, 1.0f);
    ASSERT_EQ(manifest.events.size(), 2u);
    EXPECT_EQ(manifest.events[0].files, std::vector<std::string> {"sub/ok.wav"})
        << "the first of a duplicate path wins";
    const SoundEventDef& w = manifest.events[1];
    // A step up, an absolute path, an empty segment and a "." segment are refused one by one; the
    // plain name left over keeps the event alive.
    EXPECT_EQ(w.files, std::vector<std::string> {"w.wav"});
    EXPECT_FLOAT_EQ(w.volume, 0.0f);
    EXPECT_FLOAT_EQ(w.pitch, kSoundMaxPitch);
    EXPECT_EQ(w.maxInstances, 0);
    EXPECT_FLOAT_EQ(w.fadeInSeconds, 0.0f);
    EXPECT_FLOAT_EQ(w.fadeOutSeconds, kSoundMaxFadeSeconds);
    EXPECT_FLOAT_EQ(w.occlusion->lowPassHz, kSoundMinCutoffHz);
    EXPECT_FLOAT_EQ(w.occlusion->duck, 1.0f);
    // The quotes around g/ keep it from matching every other path that starts with g/.
    for (const char* reported :
        {"noslash", "\"g/\"", "listed twice", "voices", "nofiles", "onlybad", "passwd", "pitch"})
        EXPECT_TRUE(log.contains(reported)) << reported << "\n" << log.joined();
}

TEST(SoundManifest, LoadingAMissingOrOversizedFileGivesAnEmptyProject)
{
    TempFolder folder;
    LogCapture log;
    EXPECT_TRUE(loadSoundManifest(folder.file("none.json")).events.empty());
    folder.write("big.json", std::string(kSoundMaxManifestBytes + 1, ' '));
    EXPECT_TRUE(loadSoundManifest(folder.file("big.json")).events.empty());
    EXPECT_TRUE(log.contains("none.json"));
    EXPECT_TRUE(log.contains("big.json"));

    folder.write("ok.json", R"({ "categories": [{ "name": "sfx" }],
        "events": [{ "path": "g/e", "files": ["e.wav"], "category": "sfx", "pitch": 0 }] })");
    const SoundManifest manifest = loadSoundManifest(folder.file("ok.json"));
    ASSERT_EQ(manifest.events.size(), 1u);
    EXPECT_FLOAT_EQ(manifest.events[0].pitch, kSoundMinPitch) << "loading applies the checks";
}
