#include "core/PigStore.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/stream.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Runs GNU tar in `folder` to make `archive` (relative to the folder) from `members`.
void makeTar(const TempFolder& folder, const std::string& archive, const std::string& options,
    const std::vector<std::string>& members)
{
    std::string command = "cd '" + folder.path() + "/src' && tar " + options + " -f '" + folder.file(archive) + "'";
    for (const auto& m : members)
        command += " '" + m + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string readAll(const std::shared_ptr<wxInputStream>& in)
{
    std::string text;
    char buffer[256];
    while (in->CanRead() || !in->Eof()) {
        in->Read(buffer, sizeof buffer);
        if (in->LastRead() == 0)
            break;
        text.append(buffer, in->LastRead());
    }
    return text;
}

std::string level(PigStore& store, const std::string& name)
{
    std::shared_ptr<wxInputStream> in;
    if (!store.openLevel(name, in))
        return "<not found>";
    return readAll(in);
}

std::string script(PigStore& store, const std::string& name)
{
    std::shared_ptr<wxInputStream> in;
    if (!store.openScript(name, in))
        return "<not found>";
    return readAll(in);
}

// Sets the size field of the header at `at` and fixes its checksum, as a hostile archive would.
std::string withHeaderSize(std::string tar, size_t at, const char (&size)[13])
{
    tar.replace(at + 124, 12, size, 12);
    tar.replace(at + 148, 8, 8, ' ');
    unsigned sum = 0;
    for (size_t i = 0; i < 512; ++i)
        sum += static_cast<uint8_t>(tar[at + i]);
    char field[9];
    std::snprintf(field, sizeof field, "%06o", sum);
    tar.replace(at + 148, 7, field, 7);
    return tar;
}

const std::string kLongName = std::string(90, 'd') + "/" + std::string(120, 'n'); // past both ustar fields

} // namespace

TEST(PigStore, ArchiveFormatsFromGnuTar)
{
    struct Format
    {
        const char* options;
        bool longNames;
    };
    for (const Format f :
        {Format {"--format=ustar -c", false}, Format {"--format=gnu -c", true}, Format {"--format=pax -c", true},
            Format {"--format=posix -c --pax-option=exthdr.name=%d/PaxHeaders/%f", true}}) {
        SCOPED_TRACE(f.options);
        TempFolder dir;
        dir.write("src/w1.dat", "stage one");
        dir.write("src/world2/w2.dat", "stage two");
        dir.write("src/world2/deeper/w3.dat", "stage three");
        dir.write("src/intro.txt", "say hello");
        dir.write("src/st\xC3\xA4ge.dat", "umlaut");
        dir.write("src/latin\xE4.dat", "not UTF-8");
        std::vector<std::string> members {"./w1.dat", "world2", "intro.txt", "st\xC3\xA4ge.dat", "latin\xE4.dat"};
        if (f.longNames) {
            dir.write("src/" + kLongName + ".dat", "long");
            members.push_back(kLongName + ".dat");
        }
        makeTar(dir, "levels.pig", f.options, members);
        dir.write("levels/loose.dat", "loose only");
        PigStore store(dir.path());
        ASSERT_TRUE(store.levels().loaded);
        EXPECT_FALSE(store.scripts().loaded);
        EXPECT_EQ(level(store, "w1"), "stage one");
        EXPECT_EQ(level(store, "world2/w2"), "stage two");
        EXPECT_EQ(level(store, "world2/deeper/w3"), "stage three");
        EXPECT_EQ(level(store, "w2"), "<not found>"); // inside a folder: found only with the folder
        EXPECT_EQ(level(store, "w1.dat"), "<not found>");
        EXPECT_EQ(level(store, "loose"), "<not found>"); // the archive hides the loose files
        if (f.longNames) {
            EXPECT_EQ(level(store, kLongName), "long");
        }
        EXPECT_EQ(level(store, "st\xC3\xA4ge"), "umlaut"); // names are hashed as the bytes stored
        EXPECT_EQ(level(store, "latin\xE4"), "not UTF-8");
        // Folders are not entries; every file is, under its path with forward slashes.
        EXPECT_EQ(store.entryNames(store.levels()).size(), f.longNames ? 7u : 6u);
    }
}

TEST(PigStore, LastEntryOfAHashWins)
{
    TempFolder dir;
    dir.write("src/w1.dat", "first");
    dir.write("src/xq2zdo5q5i.dat", "colliding A");
    dir.write("src/1yudeea4se.dat", "colliding B");
    ASSERT_EQ(NameHash("xq2zdo5q5i.dat"), NameHash("1yudeea4se.dat"));
    makeTar(dir, "levels.pig", "-c", {"w1.dat", "xq2zdo5q5i.dat", "1yudeea4se.dat"});
    dir.write("src/w1.dat", "second");
    makeTar(dir, "levels.pig", "-r", {"w1.dat"}); // the same name appended later
    PigStore store(dir.path());
    EXPECT_EQ(level(store, "w1"), "second");
    EXPECT_EQ(level(store, "xq2zdo5q5i"), "colliding B");
    EXPECT_EQ(level(store, "1yudeea4se"), "colliding B");
}

TEST(PigStore, EntriesCanBeReopenedInAnyOrder)
{
    TempFolder dir;
    dir.write("src/a.txt", std::string(3000, 'a'));
    dir.write("src/b.txt", "bee");
    makeTar(dir, "scripts.pig", "-c", {"a.txt", "b.txt"});
    PigStore store(dir.path());
    std::shared_ptr<wxInputStream> in;
    ASSERT_TRUE(store.openScript("a", in));
    char half[1500];
    in->Read(half, sizeof half); // a caller that stops half-way
    EXPECT_EQ(script(store, "b"), "bee");
    EXPECT_EQ(script(store, "a"), std::string(3000, 'a'));
    EXPECT_EQ(script(store, "c"), "<not found>");

    // A stream handed out keeps its bytes even when the store goes away.
    ASSERT_TRUE(store.openScript("b", in));
    {
        PigStore gone(dir.path());
        ASSERT_TRUE(gone.openScript("a", in));
    }
    EXPECT_EQ(readAll(in), std::string(3000, 'a'));
}

TEST(PigStore, LooseFilesWithoutArchives)
{
    TempFolder dir;
    dir.write("levels/w1.dat", "loose one");
    dir.write("scripts/intro.txt", "hello");
    PigStore store(dir.path());
    EXPECT_FALSE(store.levels().loaded);
    EXPECT_FALSE(store.scripts().loaded);
    EXPECT_EQ(level(store, "w1"), "loose one");
    EXPECT_EQ(level(store, "world9/w1.old"), "loose one"); // folder and extension replaced
    EXPECT_EQ(level(store, "missing"), "<not found>");
    EXPECT_EQ(script(store, "intro"), "hello");
    EXPECT_EQ(script(store, "missing"), ""); // succeeds with a stream that reads nothing
    {
        LogCapture log;
        EXPECT_EQ(level(store, ".."), "<not found>");
        EXPECT_EQ(script(store, "a\\.."), "");
        EXPECT_TRUE(log.contains("not a plain file name"));
    }
    // A name from data never leaves the levels folder: only its file part is used.
    dir.write("secret.dat", "outside");
    EXPECT_EQ(level(store, "../secret"), "<not found>");
    dir.write("levels/secret.dat", "inside");
    EXPECT_EQ(level(store, "../secret"), "inside");
}

TEST(PigStore, DamagedArchivesWarnAndFallBack)
{
    TempFolder dir;
    dir.write("src/w1.dat", "stage one");
    dir.write("src/w2.dat", std::string(5000, 'x'));
    dir.write("src/w3.dat", "stage three");
    makeTar(dir, "whole.tar", "--format=gnu -c", {"w1.dat", "w2.dat", "w3.dat"});
    const std::string whole = dir.read("whole.tar");
    makeTar(dir, "pax.tar", "--format=pax -c", {"w1.dat", "w2.dat"});
    const std::string pax = dir.read("pax.tar");
    ASSERT_EQ(pax[156], 'x'); // the first header is an extended one
    dir.write("levels/w1.dat", "loose one");

    struct Case
    {
        const char* what;
        std::string bytes;
        bool loaded;
        const char* w1;
        const char* w2;
    };
    const Case cases[] = {
        {"cut inside the second entry's data", whole.substr(0, 512 + 512 + 512 + 100), true, "stage one",
            "<not found>"},
        {"cut inside the second header", whole.substr(0, 1024 + 200), true, "stage one", "<not found>"},
        {"not an archive", std::string(2000, '\x7f'), false, "loose one", "<not found>"},
        // The reader would allocate what an extended header claims: 8 GiB here, in a 5 KB file.
        {"an extended header claiming 8 GiB", withHeaderSize(pax, 0, "77777777777\0"), false, "loose one",
            "<not found>"},
        {"a later header claiming more than the file holds", withHeaderSize(whole, 1024, "00000177777\0"), true,
            "stage one", "<not found>"},
        {"a header with a bad checksum", std::string(whole).replace(148, 8, "9999999 "), false, "loose one",
            "<not found>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("levels.pig", c.bytes);
        LogCapture log;
        PigStore store(dir.path());
        EXPECT_EQ(store.levels().loaded, c.loaded);
        EXPECT_TRUE(log.contains("levels.pig: the archive is damaged")) << log.joined();
        EXPECT_EQ(level(store, "w1"), c.w1);
        EXPECT_EQ(level(store, "w2"), c.w2);
    }

    // An archive that ends cleanly without entries is a valid, empty archive.
    dir.write("levels.pig", std::string(10240, '\0'));
    LogCapture log;
    PigStore empty(dir.path());
    EXPECT_TRUE(empty.levels().loaded);
    EXPECT_TRUE(log.lines().empty()) << log.joined();
    EXPECT_EQ(level(empty, "w1"), "<not found>");
}

TEST(PigStore, GlobalStore)
{
    std::shared_ptr<wxInputStream> in;
    {
        LogCapture log;
        EXPECT_FALSE(openLevel("w1", in));
        EXPECT_FALSE(openScript("intro", in));
        EXPECT_TRUE(log.contains("before the archive store exists"));
    }
    TempFolder dir;
    dir.write("levels/w1.dat", "one");
    setPigStore(std::make_shared<PigStore>(dir.path()));
    ASSERT_TRUE(openLevel("w1", in));
    EXPECT_EQ(readAll(in), "one");
    EXPECT_TRUE(openScript("intro", in));
    EXPECT_EQ(readAll(in), "");
    setPigStore(nullptr);
}
