// The replay corpus (tests/data/replays/): every replay kept there is played again as the game
// plays a replay the player opens (the controller's level-file path, frame by frame), the world's
// state is hashed after each logic tick, and the hashes must match those kept beside it, tick for
// tick. A change in the game's behaviour shows as the first tick that differs, with the parts that
// differ. Each is played again at sixty frames a second as well: the logic must not depend on how
// many frames are drawn between its ticks.
//
// Beside its hashes each replay keeps what it plays ("<name>.plays": the cutscene scripts it reads,
// the commands they start and the sequences its stages make); a replay must play just that. The
// plays files together say what of the demo world's cutscenes and sequences the corpus replays.
//
// Together the replays play every cutscene script of the demo world, every command those scripts
// name and every compiled sequence; the play-through's replays are joined by those of the cutscene
// routes (tests/data/replay_routes/*.keys, key scripts that each start a new game on a stage and
// walk to the cutscenes the play-through passes by).
//
// The disabled tests below are the corpus' tools, run by scripts/update-replay-corpus: they record
// the demo routes and the cutscene routes, bring replays into the corpus under readable names with
// their hashes and plays, and hash the corpus again after an intended change.
#include "core/FileUtil.h"
#include "core/NameHash.h"
#include "input/InputLogHeaderData.h"
#include "input/ReplayController.h"
#include "input/ReplayFile.h"
#include "script/CutComTable.h"
#include "script/ScriptWatch.h"
#include "script/ScriptedSequenceTable.h"
#include "support/DemoStagePlay.h"
#include "support/KeyStagePlay.h"
#include "support/TileScenario.h"
#include "world/LevelFile.h"
#include "world/StateHashFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The corpus folder, and the tools' folders.
constexpr const char* kCorpusVariable = "KESTRUNE_REPLAY_CORPUS";
constexpr const char* kImportVariable = "KESTRUNE_REPLAY_IMPORT";
// The prefix of the imported replays' numbers (none by default), so that a second set of replays
// can lie beside the play-through's.
constexpr const char* kPrefixVariable = "KESTRUNE_REPLAY_PREFIX";
constexpr const char* kRecordVariable = "KESTRUNE_REPLAY_RECORD_TO";
// How the corpus' hashes are made again after an intended change.
constexpr const char* kUpdateHint = "if the change is intended, run scripts/update-replay-corpus --rehash";

std::string envOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

std::string corpusFolder()
{
    const char* source = std::getenv("KESTRUNE_SOURCE_DIR");
    return envOr(kCorpusVariable, source ? std::string(source) + "/tests/data/replays" : "");
}

bool isReplayFile(const std::string& name)
{
    const std::string extension = fs::path(name).extension().string();
    return extension == kReplayExtension || extension == kCompressedReplayExtension;
}

// The replay files of a folder, full paths, sorted bytewise.
std::vector<std::string> replaysIn(const std::string& folder)
{
    std::vector<std::string> found;
    if (folder.empty())
        return found;
    for (const std::string& name : listFolderSorted(folder))
        if (isReplayFile(name))
            found.push_back(folder + "/" + name);
    return found;
}

// What a replay plays, as "<kind> <name>" lines: "script" for a cutscene script read by name,
// "command" for a command a script starts, "sequence" for a sequence made by name.
using Plays = std::set<std::string>;

constexpr const char* kPlaysExtension = ".plays";

std::string playsPathFor(const std::string& replay) { return fs::path(replay).replace_extension(kPlaysExtension); }

// Hears, while it lives, what the scripts start.
class PlaysRecorder : public ScriptWatch
{
public:
    Plays plays;

    void scriptRead(std::string_view name) override { plays.insert("script " + std::string(name)); }
    void commandStarted(uint32_t hash) override
    {
        static const std::map<uint32_t, std::string> names = [] {
            std::map<uint32_t, std::string> byHash;
            for (const CutComRow& row : cutComTable())
                byHash[NameHash(row.name).value] = row.name;
            return byHash;
        }();
        const auto found = names.find(hash);
        plays.insert("command " + (found != names.end() ? found->second : "?"));
    }
    void sequenceStarted(std::string_view name) override { plays.insert("sequence " + std::string(name)); }

private:
    Current<ScriptWatch>::Scope scope {*this};
};

std::optional<Plays> readPlays(const std::string& path)
{
    if (!isRegularFile(path))
        return std::nullopt;
    std::ifstream in(path);
    Plays plays;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.front() != '#')
            plays.insert(line);
    return plays;
}

bool writePlays(const std::string& path, const Plays& plays)
{
    std::string text = "# What the replay beside plays: the scripts it reads, the commands they start, the sequences\n"
                       "# its stages make. Written by scripts/update-replay-corpus.\n";
    for (const std::string& line : plays)
        text += line + "\n";
    return writeFileAtomically(path, std::string_view(text));
}

std::string listed(const Plays& plays)
{
    std::string text;
    for (const std::string& line : plays)
        text += "\n  " + line;
    return text;
}

// What playing one replay gave.
struct Resimulation
{
    bool playedBack = false; // the file loaded as a replay
    std::string stage;
    StateHashes hashes;
    Plays plays;
    std::size_t records = 0;
    std::size_t recordsPlayed = 0;
    std::string end; // why the run stopped
};

constexpr const char* kStageChanged = "the stage changed";

// A change made to the world after a given tick's frame, before its hash (to show a report).
using Tamper = std::function<void(World&, std::size_t tick)>;

// The demo routes recorded as seeds of the corpus: a stage and the buttons of each tick
// (buttonMasks letters).
struct Route
{
    const char* stage;
    std::string buttons;
};

std::string repeat(const std::string& group, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += group + " ";
    return out;
}

std::vector<Route> demoRoutes()
{
    return {
        {"tile_families",
            repeat("R R R R R R R R S", 5) + repeat("-", 20) + repeat("C", 10) + repeat("L L L L L L S", 5)},
        {"w1", repeat("R", 30) + repeat("D", 6) + repeat("R R S", 8) + repeat("-", 10) + repeat("L", 24)},
        {"w2", repeat("R", 24) + repeat("D", 10) + repeat("R S", 10) + repeat("U R", 6) + repeat("L", 20)},
        {"op01", repeat("-", 30) + repeat("R", 40) + repeat("D", 8) + repeat("R", 20) + repeat("L", 20)},
    };
}

// A route as it was played: its recording and the state hash of each of its ticks.
struct PlayedRoute
{
    std::string recording;
    StateHashes hashes;
};

class ReplayRun : public DemoStagePlay
{
protected:
    // Every logic tick of a replay: its records plus the ticks a checkpoint return starts over,
    // well inside this.
    static constexpr std::size_t kSpareTicks = 600;
    static constexpr int kFramesPerTickBound = 100;
    // Every frame is given more time than the world credits a frame, so each frame is exactly
    // World::kMaxFrameCredit long whatever else reads the clock, and a tick takes three frames: the
    // pace of the play-through whose replays the corpus keeps.
    static constexpr int64_t kFrameAdvanceMicros = 60'000;
    static_assert(kFrameAdvanceMicros > World::kMaxFrameCredit);
    // Frames as short as the world's frame wait lets them be: about 60 a second, ten frames a tick.
    static constexpr int64_t kShortFrameAdvanceMicros = 0;
    // What the clock is moved on by before each frame.
    int64_t frameAdvance = kFrameAdvanceMicros;

    // The controller made afresh with plain play worlds, its resources loaded, the save game empty.
    void startController()
    {
        core = std::make_unique<GameCore>(worldsOnlyTasks());
        core->setStartMode(GameMode::Play);
        core->tick();
    }

    // Frames until `world` runs its next logic tick: empty, else why none came.
    std::string nextLogicTick(const World* world)
    {
        for (int frame = 0; frame < kFramesPerTickBound; ++frame) {
            // A screen the replay opened (the map, the inventory) closes again, as the player did.
            if (core->mode() != GameMode::Play)
                (void)core->setMode(GameMode::Play);
            clock.advance(frameAdvance);
            core->tick();
            if (core->playWorld() != world)
                return kStageChanged;
            if (core->mode() == GameMode::Play && world->isTickDue())
                return {};
        }
        return "no logic tick ran for " + std::to_string(kFramesPerTickBound) + " frames";
    }

    // Plays a route from a new game resumed at its stage, hashing every tick, and keeps the
    // recording the stage made.
    PlayedRoute playRoute(const Route& route)
    {
        PlayedRoute out;
        saveGame().reset();
        saveGame().setResumePoint(route.stage, "", "");
        startController();
        core->tick(); // the load
        const World* world = core->playWorld();
        EXPECT_TRUE(world && stage() == route.stage) << route.stage;
        out.recording = gameplayInput().recordingPath();
        for (const uint32_t mask : buttonMasks(route.buttons)) {
            pad.device.nextMask = mask;
            if (!nextLogicTick(world).empty())
                break;
            out.hashes.push_back(WorldStateHash::of(*core->playWorld()));
        }
        pad.device.nextMask = 0;
        core.reset(); // the world's end closes the recording
        return out;
    }

    // Loads the replay as the developer file chooser and the replay browser do, and runs frames
    // until its records are spent, the stage changes or the bound is reached.
    Resimulation resimulate(const std::string& path, const Tamper& tamper = {})
    {
        Resimulation out;
        const PlaysRecorder recorder;
        saveGame().reset();
        startController();
        core->goToLevelFile(path.c_str());
        core->tick(); // the load
        World* const world = core->playWorld();
        const auto* replay = dynamic_cast<const ReplayController*>(gameplayInput().activeDevice());
        if (!world || !world->isPlayingBack() || !replay) {
            out.end = "the file did not load as a replay";
            core.reset();
            return out;
        }
        out.playedBack = true;
        out.stage = world->levelName() ? world->levelName() : "";
        out.records = replay->entryCount();
        while (out.end.empty() && out.hashes.size() < out.records + kSpareTicks) {
            if (!replay->hasMoreInput()) {
                out.end = "the records were spent";
                break;
            }
            out.end = nextLogicTick(world);
            if (!out.end.empty())
                break;
            if (tamper)
                tamper(*world, out.hashes.size() + 1);
            out.hashes.push_back(WorldStateHash::of(*world));
        }
        if (out.end.empty())
            out.end = "the tick bound was reached";
        out.recordsPlayed = replay->position();
        core.reset();
        out.plays = recorder.plays;
        return out;
    }
};

class DemoRouteReplay : public ReplayRun
{
};

} // namespace

// The demo routes, played and then played back from their recordings: the replay makes every tick
// as the play made it.

TEST_F(DemoRouteReplay, EveryRoutePlaysBackAsItWasPlayed)
{
    for (const Route& route : demoRoutes()) {
        SCOPED_TRACE(route.stage);
        const PlayedRoute played = playRoute(route);
        ASSERT_GT(played.hashes.size(), 50u) << "the route stays on its stage";
        const Resimulation again = resimulate(played.recording);
        ASSERT_TRUE(again.playedBack) << again.end;
        const auto mismatch = firstStateHashMismatch(played.hashes, again.hashes);
        EXPECT_FALSE(mismatch) << "the replay departs from the play at "
                               << describeStateHashMismatch(*mismatch, played.hashes.size());
    }
}

// Played at one frame rate and played back at another (three frames a tick against ten, and the
// reverse), every route makes the same ticks: nothing the logic decides or the hash covers moves
// with the drawn frames.
TEST_F(DemoRouteReplay, EveryRoutePlaysBackAsItWasPlayedAtAnotherFrameRate)
{
    const std::pair<int64_t, int64_t> paces[]
        = {{kFrameAdvanceMicros, kShortFrameAdvanceMicros}, {kShortFrameAdvanceMicros, kFrameAdvanceMicros}};
    for (const Route& route : demoRoutes()) {
        for (const auto& [playPace, playbackPace] : paces) {
            SCOPED_TRACE(std::string(route.stage) + ", played with frames advanced by " + std::to_string(playPace)
                + " us, played back with " + std::to_string(playbackPace) + " us");
            frameAdvance = playPace;
            const PlayedRoute played = playRoute(route);
            ASSERT_GT(played.hashes.size(), 50u) << "the route stays on its stage";
            frameAdvance = playbackPace;
            const Resimulation again = resimulate(played.recording);
            ASSERT_TRUE(again.playedBack) << again.end;
            const auto mismatch = firstStateHashMismatch(played.hashes, again.hashes);
            EXPECT_FALSE(mismatch) << "the replay departs from the play at "
                                   << describeStateHashMismatch(*mismatch, played.hashes.size());
        }
    }
}

namespace {

// ---- the corpus -------------------------------------------------------------------------------

class ReplayCorpus : public ReplayRun, public ::testing::WithParamInterface<std::string>
{
};

std::string testNameOf(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = fs::path(info.param).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace

TEST_P(ReplayCorpus, PlaysTickForTickAsItsHashesRecord)
{
    const std::string replay = GetParam();
    const std::optional<StateHashes> expected = readStateHashFile(stateHashPathFor(replay));
    ASSERT_TRUE(expected) << stateHashPathFor(replay) << " is missing or damaged; " << kUpdateHint;
    const Resimulation played = resimulate(replay);
    ASSERT_TRUE(played.playedBack) << replay << ": " << played.end;
    const auto mismatch = firstStateHashMismatch(*expected, played.hashes);
    EXPECT_FALSE(mismatch) << fs::path(replay).filename().string() << " (stage " << played.stage
                           << ") departs from its recorded hashes at "
                           << describeStateHashMismatch(*mismatch, expected->size()) << "\n"
                           << kUpdateHint;
    const std::optional<Plays> plays = readPlays(playsPathFor(replay));
    ASSERT_TRUE(plays) << playsPathFor(replay) << " is missing; " << kUpdateHint;
    EXPECT_EQ(played.plays, *plays) << fs::path(replay).filename().string() << " played:" << listed(played.plays)
                                    << "\nwhere its plays file says:" << listed(*plays) << "\n"
                                    << kUpdateHint;
}

// The corpus was recorded at three frames a tick; at ten frames a tick it plays the same ticks.
TEST_P(ReplayCorpus, PlaysTheSameTicksAtSixtyFramesASecond)
{
    const std::string replay = GetParam();
    const std::optional<StateHashes> expected = readStateHashFile(stateHashPathFor(replay));
    ASSERT_TRUE(expected) << stateHashPathFor(replay) << " is missing or damaged; " << kUpdateHint;
    frameAdvance = kShortFrameAdvanceMicros;
    const Resimulation played = resimulate(replay);
    ASSERT_TRUE(played.playedBack) << replay << ": " << played.end;
    const auto mismatch = firstStateHashMismatch(*expected, played.hashes);
    EXPECT_FALSE(mismatch) << fs::path(replay).filename().string() << " (stage " << played.stage
                           << ") played at sixty frames a second departs from its recorded hashes at "
                           << describeStateHashMismatch(*mismatch, expected->size());
}

// An empty or missing corpus is reported by ReplayCorpusFolder, naming the folder.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ReplayCorpus);
// Every replay of the corpus folder, found when the tests are listed.
INSTANTIATE_TEST_SUITE_P(Corpus, ReplayCorpus, ::testing::ValuesIn(replaysIn(corpusFolder())), testNameOf);

TEST(ReplayCorpusFolder, HoldsReplaysEachWithItsHashes)
{
    const std::string folder = corpusFolder();
    const std::vector<std::string> replays = replaysIn(folder);
    ASSERT_FALSE(replays.empty()) << "no replay in " << folder;
    for (const std::string& replay : replays) {
        EXPECT_TRUE(isRegularFile(stateHashPathFor(replay))) << replay << " has no hash file beside it";
        EXPECT_TRUE(isRegularFile(playsPathFor(replay))) << replay << " has no plays file beside it";
    }
    for (const std::string& name : listFolderSorted(folder, kStateHashExtension)) {
        const std::string stem = folder + "/" + fs::path(name).stem().string();
        EXPECT_TRUE(isRegularFile(stem + kReplayExtension) || isRegularFile(stem + kCompressedReplayExtension))
            << name << " has no replay beside it";
    }
}

namespace {

// The name of the command a cutscene script line starts, or empty for a comment, a blank line or a
// label ("name:"): its first word, without the "!" that makes it non-blocking.
std::string_view commandOfLine(std::string_view line)
{
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#')
        return {};
    line.remove_prefix(first);
    std::string_view word = line.substr(0, line.find_first_of(" \t\r"));
    if (word.ends_with(':'))
        return {};
    if (word.ends_with('!'))
        word.remove_suffix(1);
    return word;
}

// What the demo world's cutscenes are made of, as plays lines: each cutscene script of the data
// folder, each command their lines name, and each compiled sequence (the demo places every one).
Plays demoWorldPlays()
{
    Plays wanted;
    const char* data = std::getenv("KESTRUNE_DATA_DIR");
    const std::string scripts = std::string(data ? data : "") + "/scripts";
    for (const std::string& name : listFolderSorted(scripts, ".txt")) {
        wanted.insert("script " + fs::path(name).stem().string());
        std::ifstream in(scripts + "/" + name);
        for (std::string line; std::getline(in, line);)
            if (const std::string_view command = commandOfLine(line); !command.empty())
                wanted.insert("command " + std::string(command));
    }
    for (const ScriptedSequenceRow& row : scriptedSequenceTable())
        wanted.insert(std::string("sequence ") + row.name);
    return wanted;
}

std::size_t countOfKind(const Plays& plays, std::string_view kind)
{
    return static_cast<std::size_t>(
        std::count_if(plays.begin(), plays.end(), [&](const std::string& line) { return line.starts_with(kind); }));
}

} // namespace

// Together the corpus' replays play every cutscene script of the demo world, every command those
// scripts name and every compiled sequence: a cutscene, a command or a sequence added to the world
// without a replay that plays it fails here. (Each replay plays just what its plays file says,
// which the corpus test above holds it to, so the files can be trusted for this.)
TEST(ReplayCorpusFolder, PlaysEveryCutsceneCommandAndSequenceOfTheDemoWorld)
{
    Plays played;
    for (const std::string& replay : replaysIn(corpusFolder()))
        if (const std::optional<Plays> plays = readPlays(playsPathFor(replay)))
            played.insert(plays->begin(), plays->end());
    const Plays wanted = demoWorldPlays();
    ASSERT_GT(countOfKind(wanted, "script "), 0u) << "no cutscene script in the data folder";
    ASSERT_GT(countOfKind(wanted, "sequence "), 0u);
    Plays missing;
    std::set_difference(
        wanted.begin(), wanted.end(), played.begin(), played.end(), std::inserter(missing, missing.end()));
    EXPECT_TRUE(missing.empty()) << "no replay of the corpus plays:" << listed(missing)
                                 << "\nadd a route that reaches it to tests/data/replay_routes and run "
                                    "scripts/update-replay-corpus --routes";
}

namespace {

// Replaying a corpus replay with one change made after a tick: the report names that tick and
// the part the change touched.
class ReplayCorpusReport : public ReplayRun
{
};

} // namespace

TEST_F(ReplayCorpusReport, AChangedTickIsReportedWithThePartsThatDiffer)
{
    // The first replay of the corpus long enough to change at tick 12 (the title's backdrop is
    // recorded for a tick or two only).
    std::string replay;
    std::optional<StateHashes> expected;
    for (const std::string& candidate : replaysIn(corpusFolder())) {
        expected = readStateHashFile(stateHashPathFor(candidate));
        ASSERT_TRUE(expected) << candidate;
        if (expected->size() > 12u) {
            replay = candidate;
            break;
        }
    }
    ASSERT_FALSE(replay.empty()) << "no corpus replay longer than 12 ticks";

    const Resimulation played = resimulate(replay, [](World& world, std::size_t tick) {
        if (tick == 12)
            world.setLocalFlag(0x5EED, 1);
    });
    const auto mismatch = firstStateHashMismatch(*expected, played.hashes);
    ASSERT_TRUE(mismatch);
    EXPECT_EQ(mismatch->tick, 12u);
    const std::string report = describeStateHashMismatch(*mismatch, expected->size());
    EXPECT_EQ(
        report.substr(0, report.find('\n')), "tick 12 of " + std::to_string(expected->size()) + ": differs in flags");
}

// ---- the corpus' tools (scripts/update-replay-corpus) ---------------------------------------

namespace {

class ReplayCorpusTools : public ReplayRun
{
protected:
    // The level the recording was made on, as its header names it (a stage name, or the path of
    // a level file); empty when the file holds no readable replay. The title's backdrop records
    // too, and plays back under the replay's default stage name; this tells it apart.
    static std::string recordedLevel(const std::string& replay)
    {
        const std::optional<Bytes> bytes = readLevelPath(replay);
        const auto layout = bytes ? readLevelLayout(*bytes, replay) : std::nullopt;
        if (!layout || !layout->chunk || layout->chunk->end >= bytes->size())
            return {};
        const auto tail = parseReplayTail(std::span(*bytes).subspan(layout->chunk->end), replay);
        InputLogHeaderData header;
        if (!tail || !header.readBlob(tail->header))
            return {};
        return fs::path(header.levelPath).stem().string();
    }

    // Plays `replay` and writes the corpus pair: the replay gzip-packed under `stem` + ".gzip"
    // (or copied when it is packed already) and its hashes.
    void addToCorpus(const std::string& replay, const std::string& folder, const std::string& stem)
    {
        const Resimulation played = resimulate(replay);
        ASSERT_TRUE(played.playedBack) << replay << ": " << played.end;
        // A replay of a stage left by a door ends with the change (its last records are the change's).
        if (played.end != kStageChanged) {
            EXPECT_EQ(played.recordsPlayed, played.records) << replay << " stopped early: " << played.end;
        }
        const std::string level = recordedLevel(replay);
        const std::string name
            = stem.empty() ? fs::path(replay).stem().string() : stem + "_" + (level.empty() ? played.stage : level);
        const std::string target = folder + "/" + name + kCompressedReplayExtension;
        if (fs::path(replay).extension() == kCompressedReplayExtension) {
            if (fs::absolute(replay) != fs::absolute(target)) {
                ASSERT_TRUE(copyFileAtomically(replay, target)) << target;
            }
        } else {
            const std::optional<Bytes> bytes = readWholeFile(replay);
            ASSERT_TRUE(bytes) << replay;
            const std::optional<Bytes> packed = deflateLevel(*bytes);
            ASSERT_TRUE(packed && writeFileAtomically(target, *packed)) << target;
        }
        ASSERT_TRUE(writeStateHashFile(stateHashPathFor(target), played.hashes));
        ASSERT_TRUE(writePlays(playsPathFor(target), played.plays));
        std::printf("%s: level %s played as stage %s, %zu ticks, %zu of %zu records played (%s)\n", name.c_str(),
            level.c_str(), played.stage.c_str(), played.hashes.size(), played.recordsPlayed, played.records,
            played.end.c_str());
    }
};

} // namespace

TEST_F(ReplayCorpusTools, DISABLED_RecordDemoRoutes)
{
    const std::string out = envOr(kRecordVariable, "");
    ASSERT_FALSE(out.empty()) << kRecordVariable << " names the folder the recordings go to";
    fs::create_directories(out);
    int index = 0;
    for (const Route& route : demoRoutes()) {
        const PlayedRoute played = playRoute(route);
        char name[64];
        std::snprintf(name, sizeof name, "/%02d_%s%s", ++index, route.stage, kReplayExtension);
        ASSERT_TRUE(copyFileAtomically(played.recording, out + name)) << played.recording;
    }
}

TEST_F(ReplayCorpusTools, DISABLED_ImportReplays)
{
    const std::string from = envOr(kImportVariable, "");
    const std::string corpus = corpusFolder();
    ASSERT_FALSE(from.empty()) << kImportVariable << " names the folder the replays come from";
    fs::create_directories(corpus);
    const std::string prefix = envOr(kPrefixVariable, "");
    int index = 0;
    for (const std::string& replay : replaysIn(from)) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "%02d", ++index);
        addToCorpus(replay, corpus, prefix + stem);
    }
    EXPECT_GT(index, 0) << "no replay in " << from;
}

TEST_F(ReplayCorpusTools, DISABLED_RehashCorpus)
{
    const std::string corpus = corpusFolder();
    for (const std::string& replay : replaysIn(corpus))
        addToCorpus(replay, corpus, "");
}

namespace {

// The cutscene routes, recorded from the keyboard as the play-through's segments are: each route
// starts a new game resumed on the stage its first "until stage" names, from the scripted runs'
// seed, and keeps every replay its stages recorded.
class CutsceneRouteTools : public KeyStagePlay
{
protected:
    static std::string routeFolder()
    {
        const char* source = std::getenv("KESTRUNE_SOURCE_DIR");
        return std::string(source ? source : "") + "/tests/data/replay_routes";
    }

    static std::string firstStage(const KeyScript& script)
    {
        for (const KeyScriptStep& step : script.steps)
            if (step.kind == KeyScriptStep::Kind::UntilStage)
                return step.name;
        return {};
    }
};

} // namespace

TEST_F(CutsceneRouteTools, DISABLED_RecordCutsceneRoutes)
{
    const std::string out = envOr(kRecordVariable, "");
    ASSERT_FALSE(out.empty()) << kRecordVariable << " names the folder the recordings go to";
    fs::create_directories(out);
    const std::vector<std::string> routes = listFolderSorted(routeFolder(), ".keys");
    ASSERT_FALSE(routes.empty()) << "no route in " << routeFolder();
    for (const std::string& route : routes) {
        SCOPED_TRACE(route);
        std::string error;
        const std::optional<KeyScript> script = readKeyScriptFile(routeFolder() + "/" + route, error);
        ASSERT_TRUE(script) << error;
        const std::string stage = firstStage(*script);
        ASSERT_FALSE(stage.empty()) << "the route names no stage to start on";
        const std::vector<std::string> before = listFolderSorted(user.replays(), kReplayExtension);
        saveGame().reset();
        start(stage.c_str());
        {
            KeyScriptRunner runner(*core, [](bool down, int code) { (void)MyApp::applyGameKey(down, code, 0); });
            ASSERT_TRUE(runner.play(*script));
            runner.releaseHeldKeys();
        }
        core.reset(); // the world's end closes the recording
        int index = 0;
        for (const std::string& name : listFolderSorted(user.replays(), kReplayExtension)) {
            if (std::find(before.begin(), before.end(), name) != before.end())
                continue;
            const std::string target
                = out + "/" + fs::path(route).stem().string() + "_" + std::to_string(++index) + kReplayExtension;
            ASSERT_TRUE(copyFileAtomically(user.replays() + "/" + name, target)) << target;
        }
        EXPECT_GT(index, 0) << "the route recorded no replay";
    }
}
