// The command registry: creation by name, parsed and from a blob, replacement, presets kept beside
// the blob, the table of names and what the process registry holds.
#include "script/CutComRegistry.h"

#include "core/ByteIO.h"
#include "core/FatalError.h"
#include "script/CutComTable.h"
#include "script/CutsceneController.h"
#include "support/LogCapture.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A command with one field, one member outside the fields and the presets of its registration;
// it reads a whole number as its argument and counts its ticks.
class CountingCommand : public CutCom
{
public:
    explicit CountingCommand(const CutComPresets& p)
        : presets(p)
    {
    }
    SerialFieldList fields() override { return {makeInt32Field(count)}; }
    void parse(const char* argText, CutsceneController* scriptOwner) override
    {
        owner = scriptOwner;
        char* end = nullptr;
        count = int32_t(std::strtol(argText, &end, 10));
        if (end == argText)
            syntaxInvalid = 1;
    }
    CutComStatus update() override { return --count == 0 ? CutComStatus::Done : CutComStatus::Running; }

    int32_t count = 5;
    int32_t scratch = 9; // not a field: every run starts from the factory's value
    CutComPresets presets;
};

class PlainCommand : public CutCom
{
public:
    CutComStatus update() override { return CutComStatus::DoneNext; }
};

CutsceneController* fakeOwner(uintptr_t value) { return reinterpret_cast<CutsceneController*>(value); }

Bytes blobOf(CutCom& command)
{
    Bytes out;
    serializeFields(out, command);
    return out;
}

} // namespace

TEST(CutComRegistryTest, UnknownNamesGiveNoCommand)
{
    CutComRegistry registry;
    registerCutCom<PlainCommand>("Wait", registry);
    for (const char* name : {"wait", "WAIT", "Wait ", "", "NoSuchCommand"}) {
        EXPECT_EQ(registry.createParsed(NameHash(name), "", nullptr), nullptr) << name;
        EXPECT_EQ(registry.createFromBytes(NameHash(name), {}, nullptr), nullptr) << name;
    }
    EXPECT_NE(registry.createParsed(NameHash("Wait"), "", nullptr), nullptr);
    EXPECT_EQ(registry.commandCount(), 1u);
}

// Two classes claiming one name stop the program at start-up instead of the later one silently
// replacing the first.
TEST(CutComRegistryTest, ASecondRegistrationOfANameStops)
{
    CutComRegistry registry;
    registerCutCom<CountingCommand>("Wait", registry);
    EXPECT_THROW(registerCutCom<PlainCommand>("Wait", registry), FatalErrorException);
    EXPECT_THROW(registry.registerCommand(NameHash("Wait"), [] { return std::make_unique<PlainCommand>(); }),
        FatalErrorException);
    EXPECT_EQ(registry.createParsed(NameHash("Wait"), "3", nullptr)->update(), CutComStatus::Running)
        << "the first registration stays";
    EXPECT_EQ(registry.commandCount(), 1u);
}

// A line is parsed once and run from its blob as often as the script reaches it: each run starts
// from the parsed fields and the factory's presets and members, never from what a run left.
TEST(CutComRegistryTest, EveryRunStartsFromTheParsedBlobAndTheFactory)
{
    CutComRegistry registry;
    registerCutCom<CountingCommand>("HideRival", registry);
    const auto parsed = registry.createParsed(NameHash("HideRival"), "2", fakeOwner(0x10));
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->owner, fakeOwner(0x10));
    EXPECT_EQ(parsed->syntaxInvalid, 0);
    const Bytes blob = blobOf(*parsed);

    for (int run = 0; run < 2; ++run) {
        const auto command = registry.createFromBytes(NameHash("HideRival"), blob, fakeOwner(0x20));
        auto& counting = dynamic_cast<CountingCommand&>(*command);
        EXPECT_EQ(counting.owner, fakeOwner(0x20));
        EXPECT_EQ(counting.scratch, 9);
        EXPECT_EQ(counting.presets.first, 0) << "HideRival: not visible";
        EXPECT_EQ(counting.presets.second, 1) << "HideRival: the rival";
        EXPECT_EQ(counting.update(), CutComStatus::Running) << "run " << run;
        EXPECT_EQ(counting.update(), CutComStatus::Done) << "run " << run;
        counting.scratch = 0;
    }
    EXPECT_NE(registry.createParsed(NameHash("HideRival"), "2", nullptr).get(),
        registry.createParsed(NameHash("HideRival"), "2", nullptr).get());
}

TEST(CutComRegistryTest, AFailedParseIsReturnedFlaggedAndABlobNeitherParsesNorFlags)
{
    CutComRegistry registry;
    registerCutCom<CountingCommand>("Wait", registry);
    const auto bad = registry.createParsed(NameHash("Wait"), "soon", nullptr);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->syntaxInvalid, 1);
    EXPECT_NE(registry.createParsed(NameHash("Wait"), nullptr, nullptr), nullptr) << "no text reads as empty";

    // An empty or short blob leaves the fields at the factory's values; nothing is parsed.
    for (const Bytes& blob : {Bytes {}, Bytes {7, 0}}) {
        const auto command = registry.createFromBytes(NameHash("Wait"), blob, nullptr);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(dynamic_cast<CountingCommand&>(*command).count, 5);
        EXPECT_EQ(command->syntaxInvalid, 0);
        EXPECT_EQ(command->nonBlocking, 0);
    }
}

TEST(CutComRegistryTest, RegisteringANameOutsideTheTableStops)
{
    CutComRegistry registry;
    for (const char* name : {"abort", "StopDefaultBehavior", "Wait!", ""})
        EXPECT_THROW(registerCutCom<PlainCommand>(name, registry), FatalErrorException) << name;
    EXPECT_EQ(registry.commandCount(), 0u);
}

TEST(CutComRegistryTest, TheTableNamesEveryCommandOnce)
{
    std::set<std::string> names;
    std::set<uint32_t> hashes;
    std::set<std::string> classes;
    for (const auto& row : cutComTable()) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_TRUE(hashes.insert(NameHash(row.name).value).second) << row.name;
        classes.insert(row.className);
        EXPECT_EQ(findCutCom(row.name), &row);
    }
    EXPECT_EQ(names.size(), 63u);
    EXPECT_EQ(classes.size(), 54u) << "nine names share the class of an earlier one";
    EXPECT_EQ(findCutCom("moveactor"), nullptr);
    EXPECT_EQ(findCutCom("StopDefaultBehavior"), nullptr) << "a class name is not a command name";

    const auto* stop = findCutCom("StopBehavior");
    ASSERT_NE(stop, nullptr);
    EXPECT_STREQ(stop->className, "StopDefaultBehavior");
    const auto* over = findCutCom("IfCollectedOver");
    const auto* under = findCutCom("IfCollectedUnder");
    ASSERT_TRUE(over && under);
    EXPECT_EQ(over->presets.first, 1);
    EXPECT_EQ(under->presets.first, 0);
    const auto* show = findCutCom("ShowRival");
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->presets.first, 1);
    EXPECT_EQ(show->presets.second, 1);
    const auto* animate = findCutCom("AnimateRival");
    ASSERT_NE(animate, nullptr);
    EXPECT_STREQ(animate->className, "AnimateMinerCommand");
    EXPECT_EQ(animate->presets.first, 1);
}

// Every command class linked into the program registered itself under names of the table only,
// and each makes a command.
TEST(CutComRegistryTest, TheProcessRegistryHoldsOnlyNamesOfTheTable)
{
    const CutComRegistry& registry = CutComRegistry::instance();
    std::size_t found = 0;
    for (const auto& row : cutComTable()) {
        if (!registry.hasCommand(NameHash(row.name)))
            continue;
        ++found;
        EXPECT_NE(registry.createParsed(NameHash(row.name), "", nullptr), nullptr) << row.name;
    }
    EXPECT_EQ(registry.commandCount(), found);
    EXPECT_TRUE(registry.hasCommand(NameHash("Abort")));
}

namespace {

// A line for an argument list that every reader takes: one sample token per kind.
std::string sampleLine(const char* arguments)
{
    std::vector<CutComArgSpec> specs;
    EXPECT_TRUE(readCutComArguments(arguments, specs)) << arguments;
    std::string line;
    for (const CutComArgSpec& spec : specs) {
        static const char* const kSamples[] = {"7", "(3, 4)", "[1,2,3,4]", "left", "Hildi", "\"two words\"",
            "[\"one\", \"two\"]", "true", "#FF102030", "1.5"};
        line += std::string(line.empty() ? "" : " ") + kSamples[int(spec.kind)];
    }
    return line;
}

} // namespace

// Every name of the table makes a command in the process registry; each parses a line that fits
// its arguments, and runs from its blob with the same fields, run after run.
TEST(CutComRegistryTest, EveryCommandRoundTripsThroughItsFieldBlob)
{
    const CutComRegistry& registry = CutComRegistry::instance();
    EXPECT_EQ(registry.commandCount(), 63u);
    // Commands read their arguments against their script's stage, so the scripts are real ones.
    World stage;
    CutsceneController parsing(stage);
    CutsceneController loading(stage);
    for (const auto& row : cutComTable()) {
        SCOPED_TRACE(row.name);
        const NameHash name(row.name);
        // The conditional commands check their action word beyond its kind.
        const std::string_view rowName = row.name;
        // The music commands take only the name of a theme.
        const bool music = rowName == "PlayMusic" || rowName == "PreemptMusic";
        const std::string line = rowName == "If" ? "%flag true goto \"two words\""
            : rowName.starts_with("IfCollected") ? "7 gems goto there"
            : music                              ? "level_theme"
                                                 : sampleLine(row.arguments);
        const auto parsed = registry.createParsed(name, line.c_str(), &parsing);
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(parsed->syntaxInvalid, 0) << line;
        const Bytes blob = blobOf(*parsed);
        EXPECT_EQ(blob.empty(), line.empty()) << "every argument is kept in the fields";
        for (int run = 0; run < 2; ++run) {
            const auto command = registry.createFromBytes(name, blob, &loading);
            ASSERT_NE(command, nullptr);
            EXPECT_EQ(command->owner, &loading);
            EXPECT_EQ(blobOf(*command), blob);
            // Commands with behaviour reach their script; they are run by the interpreter's tests.
            if (!registry.hasBehaviour(name))
                (void)command->update();
        }
        // A line of nothing fits only commands whose arguments are all optional.
        const auto bare = registry.createParsed(name, "", nullptr);
        std::vector<CutComArgSpec> specs;
        ASSERT_TRUE(readCutComArguments(row.arguments, specs));
        const bool allOptional
            = std::all_of(specs.begin(), specs.end(), [](const CutComArgSpec& s) { return s.optional; });
        // "Wait", "SetFlag" and "GiveRelic" never refuse their line: what does not read keeps its
        // default.
        const bool neverRefuses = rowName == "Wait" || rowName == "SetFlag" || rowName == "GiveRelic";
        EXPECT_EQ(bare->syntaxInvalid == 0, (allOptional && !music) || neverRefuses);
    }
}

// Every name of the table has its command: none is left to a stand-in that parses its line and
// does nothing.
TEST(CutComRegistryTest, NamesStillWithoutBehaviour)
{
    std::vector<std::string> standing;
    for (const auto& row : cutComTable())
        if (!CutComRegistry::instance().hasBehaviour(NameHash(row.name)))
            standing.emplace_back(row.name);
    EXPECT_EQ(standing, std::vector<std::string> {});

    // A real command replaces a stand-in, and a stand-in never replaces a real command.
    CutComRegistry registry;
    registry.registerStandIn(NameHash("Wait"), [] { return std::make_unique<CountingCommand>(CutComPresets {}); });
    EXPECT_FALSE(registry.hasBehaviour(NameHash("Wait")));
    registerCutCom<PlainCommand>("Wait", registry);
    EXPECT_TRUE(registry.hasBehaviour(NameHash("Wait")));
    registry.registerStandIn(NameHash("Wait"), [] { return std::make_unique<CountingCommand>(CutComPresets {}); });
    EXPECT_EQ(registry.createParsed(NameHash("Wait"), "", nullptr)->update(), CutComStatus::DoneNext);
}

// The stand-ins keep the values their arguments hold before parsing, and a string list with no
// entries refuses its line.
TEST(CutComRegistryTest, StandInsKeepPresetsAndRefuseEmptyLists)
{
    const CutComRegistry& registry = CutComRegistry::instance();
    const auto reference = [&](const char* name, const char* line) {
        const auto command = registry.createParsed(NameHash(name), line, nullptr);
        return std::make_pair(command->syntaxInvalid, blobOf(*command));
    };
    // "MoveMiner left": the count keeps 1.
    Bytes expected;
    ByteWriter writer(expected);
    writer.write(int32_t(2));
    writer.write(int32_t(1));
    EXPECT_EQ(reference("MoveMiner", "left"), std::make_pair(uint8_t(0), expected));
    // "AnimateActor hildi wave": the optional count keeps 1.
    Bytes animate;
    ByteWriter animateWriter(animate);
    animateWriter.write(NameHash("hildi").value);
    for (char c : std::string("wave"))
        animateWriter.write(uint8_t(c));
    animateWriter.write(uint8_t(0));
    animateWriter.write(int32_t(1));
    EXPECT_EQ(reference("AnimateActor", "Hildi wave"), std::make_pair(uint8_t(0), animate));
    EXPECT_EQ(reference("SpeakActor", "Hildi []").first, 1) << "no lines to speak";
    EXPECT_EQ(reference("SpeakActor", "Hildi [\"hello\"]").first, 0);
}
