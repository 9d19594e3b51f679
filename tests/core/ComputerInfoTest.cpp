#include "core/LinuxComputerInfo.h"
#include "core/Log.h"
#include "platform/LinuxUserSystemSource.h"
#include "support/FakeUserSystemSource.h"
#include "support/TempFolder.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets the documents folder alone. The names keep the fake's own values, "tester" and "testbox",
// unless a test replaces them.
std::unique_ptr<FakeUserSystemSource> fakeIn(const std::string& documents)
{
    auto source = std::make_unique<FakeUserSystemSource>();
    source->documents = documents;
    return source;
}

// Bluetooth comes before loopback here but after it in NetworkAdapter, so the two flags change
// places on the way. A call ending in "false, true" makes a loopback adapter.
NetworkAdapter adapter(std::string name, Bytes address, bool bluetooth = false, bool loopback = false)
{
    return NetworkAdapter {std::move(name), loopback, bluetooth, std::move(address)};
}

} // namespace

TEST(ComputerInfo, BuildsTheUserFoldersAndRecreatesThemOnDemand)
{
    TempFolder temp;
    const std::string docs = temp.file("home/Documents"); // missing parents are created too
    LinuxComputerInfo info(fakeIn(docs));
    const std::string product = docs + "/Kestrune";
    EXPECT_TRUE(fs::is_directory(product + "/Saved Games"));
    EXPECT_TRUE(fs::is_directory(product + "/Replay Data"));
    EXPECT_EQ(info.savedGamesPath("config.dat"), product + "/Saved Games/config.dat");
    EXPECT_EQ(info.replayPath("1234.rpl"), product + "/Replay Data/1234.rpl");
    // A null file name gives the folder with its closing slash.
    EXPECT_EQ(info.replayPath(nullptr), product + "/Replay Data/");

    // Asking for one folder brings back both, and each of the three getters used below does so by
    // itself.
    fs::remove_all(product);
    EXPECT_EQ(std::string(info.savedGamesFolder().GetPath().utf8_str()), product + "/Saved Games");
    EXPECT_TRUE(fs::is_directory(product + "/Saved Games"));
    EXPECT_TRUE(fs::is_directory(product + "/Replay Data"));
    fs::remove_all(product + "/Replay Data");
    (void)info.replayPath("x");
    EXPECT_TRUE(fs::is_directory(product + "/Replay Data"));
    fs::remove_all(product);
    (void)info.productFolder();
    EXPECT_TRUE(fs::is_directory(product + "/Saved Games"));
}

TEST(ComputerInfo, UnknownDocumentsFolderFallsBackToTheCurrentDirectory)
{
    TempFolder temp;
    const fs::path previous = fs::current_path();
    // The fallback is relative to the current directory, so the test moves into its own folder to
    // keep the new folders out of the real one. It moves back before that folder is removed.
    fs::current_path(temp.path());
    auto source = std::make_unique<FakeUserSystemSource>();
    source->documents.reset();
    LinuxComputerInfo info(std::move(source));
    EXPECT_TRUE(fs::is_directory(temp.file("Kestrune/Saved Games")));
    EXPECT_EQ(info.savedGamesPath("config.dat"), "./Kestrune/Saved Games/config.dat");
    fs::current_path(previous);
}

TEST(ComputerInfo, FailedNameQueriesAreLoggedAndReplaced)
{
    TempFolder temp;
    ErrorLogFile errorLog(temp.file("log.txt"));
    // The optional lets the test take the log out halfway, before the second object is built.
    std::optional<Current<ErrorLogFile>::Scope> installed(std::in_place, errorLog);
    auto source = fakeIn(temp.file("docs"));
    source->user = {false, "", 0x5};
    source->computer = {false, "", 0x6F};
    LinuxComputerInfo info(std::move(source));
    EXPECT_STREQ(info.userNameText(), "Error");
    EXPECT_STREQ(info.computerNameText(), "Error");
    // The text must match to the byte, with codes as eight hex digits. The computer name's line
    // comes first although the user name was asked for first, so the lines do not follow the order
    // of the getters.
    EXPECT_EQ(temp.read("log.txt"),
        "GetComputerName failed, setting to failsafe. Error 0x0000006F\n"
        "GetUserName failed, setting to failsafe.  Error 0x00000005\n");
    installed.reset();

    LinuxComputerInfo named(fakeIn(temp.file("docs")));
    EXPECT_STREQ(named.userNameText(), "tester");
    EXPECT_STREQ(named.computerNameText(), "testbox");
}

// The expected ids follow id * 65599 + byte in 32 bits, starting from 0. For "ab" that is 0x61 *
// 65599 + 0x62 = 0x00611841. The user name goes in first, then the serials, then the address of
// one adapter.
TEST(MachineId, FoldsUserNameSerialsAndTheFirstUsableAdapter)
{
    TempFolder temp;
    struct Case
    {
        const char* what;
        std::string user;
        std::vector<std::string> serials;
        std::vector<NetworkAdapter> adapters;
        uint32_t id;
    };
    // Byte 0xE9 taken as a signed char would give 0xFFFFFFE9 instead. "AB" goes in as 41 00 42 00.
    // The address 229, 199, 21, 162 folds to 0x00ABCDEF, so that id shows which adapter was
    // picked. An adapter is passed over for its flags or, as in the first such case, for its name
    // alone.
    const Case cases[] = {
        {"user name only", "ab", {}, {}, 0x00611841},
        {"bytes are unsigned", "\xE9", {}, {}, 0x000000E9},
        {"serial as UTF-16 low byte first", "", {"AB"}, {}, 0xD07D10BD},
        {"serial outside the BMP is a surrogate pair", "", {"\xF0\x9F\x98\x80"}, {}, 0x807CD339},
        {"Bluetooth adapter before an Ethernet one", "", {},
            {adapter("Bluetooth Device (Personal Area Network)", {1, 2, 3, 4, 5, 6}),
                adapter("eth0", {229, 199, 21, 162})},
            0x00ABCDEF},
        {"loopback and Bluetooth by type are skipped; later adapters ignored", "", {},
            {adapter("lo", {}, false, true), adapter("bnep0", {9, 9}, true), adapter("eth0", {229, 199, 21, 162}),
                adapter("wlan0", {7})},
            0x00ABCDEF},
        {"an adapter without a name counts", "", {}, {adapter("", {229, 199, 21, 162}), adapter("eth0", {1})},
            0x00ABCDEF},
        {"all three in order", "tester", {"S3X"}, {adapter("eth0", {2, 0, 0, 0, 0, 1})}, 0x206BF720},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh object, because a second computation would carry on from the
        // first one's id.
        auto source = fakeIn(temp.file("docs"));
        source->user = {true, c.user, 0};
        source->serials = c.serials;
        source->adapters = c.adapters;
        LinuxComputerInfo info(std::move(source));
        EXPECT_FALSE(info.isMachineIdReady());
        EXPECT_EQ(info.machineId(), 0u);
        EXPECT_EQ(info.machineIdString(), "");
        info.computeMachineId();
        EXPECT_TRUE(info.isMachineIdReady()) << c.what;
        EXPECT_EQ(info.machineId(), c.id) << c.what;
    }
}

TEST(MachineId, TextIsEightUpperCaseDigitsAndItsNul)
{
    TempFolder temp;
    auto source = fakeIn(temp.file("docs"));
    source->user = {true, "", 0};
    // This adapter has no Bluetooth flag and is skipped by its name, leaving eth0 to give the id.
    source->adapters = {adapter("Bluetooth", {1}), adapter("eth0", {229, 199, 21, 162})};
    LinuxComputerInfo info(std::move(source));
    info.computeMachineId();
    const std::string text = info.machineIdString();
    ASSERT_EQ(text.size(), 9u);
    // The length is given because the literal would otherwise end at its first NUL, and the NUL is
    // part of the text.
    EXPECT_EQ(text, std::string("00ABCDEF\0", 9));
    EXPECT_EQ(ComputerInfo::formatMachineId(0xDEADBEEF), std::string("DEADBEEF\0", 9));

    // The fold starts from the id already held.
    info.computeMachineId();
    EXPECT_EQ(info.machineId(), foldMachineIdBytes(0x00ABCDEF, Bytes {229, 199, 21, 162}));
}

TEST(ComputerInfo, TextConversionsRoundTripUtf8)
{
    const char* name = "J\xC3\xBCrgen \xE3\x81\x82";
    // The name mixes one-, two- and three-byte UTF-8 characters, and each becomes one code point.
    EXPECT_EQ(toWxString(name), wxString(L"J\u00FCrgen \u3042"));
    EXPECT_STREQ(toCharBuffer(toWxString(name)).data(), name);
    EXPECT_TRUE(toWxString(nullptr).empty());
}

TEST(ComputerInfo, TempUserFolderMovesTheGlobalInstance)
{
    // Kept outside the block, since the path is compared once more after the temporary user folder
    // is gone.
    std::string savedGames;
    {
        TempUserFolder user;
        savedGames = user.savedGames();
        EXPECT_EQ(gComputerInfo.savedGamesPath("SaveGameA.dat"), savedGames + "/SaveGameA.dat");
        EXPECT_TRUE(fs::is_directory(user.replays()));
        EXPECT_STREQ(gComputerInfo.userNameText(), "tester");
    }
    EXPECT_NE(gComputerInfo.savedGamesPath("SaveGameA.dat"), savedGames + "/SaveGameA.dat");
}

// The real source, pointed at a sysfs tree of the test's own.
TEST(LinuxUserSystemSource, ReadsDiskSerialsAndAdaptersFromSysfs)
{
    TempFolder sys;
    // Serials are looked for in three places: the disk's own folder, its device folder and the
    // vital product data page. Surrounding blanks are cut off.
    sys.write("block/vda/serial", "virt-serial\n");
    sys.write("block/nvme0n1/device/serial", "  S3X1NX0K  \n");
    // The page has a four-byte header whose last two bytes are the length, high byte first: here
    // 6, for "WD-123". The byte count is passed because the data begins with a NUL.
    sys.write("block/sda/device/vpd_pg80", std::string("\x00\x80\x00\x06WD-123", 10));
    sys.write("block/sdb/device/vpd_pg80", std::string("\x00\x80\x00\x40short", 9)); // length runs past the file
    sys.write("block/loop0/size", "0\n");
    // A blank serial, like a disk with none, adds nothing to the list.
    sys.write("block/sdc/device/serial", "\n");
    LinuxUserSystemSource source(sys.path());
    EXPECT_EQ(source.diskSerials(), (std::vector<std::string> {"S3X1NX0K", "WD-123", "short", "virt-serial"}));

    // Adapters come back by interface index, compared as numbers: 1, 2, 3, 4, 12. As text, 12
    // would come before 2. Type 772 is what Linux reports for loopback.
    sys.write("class/net/lo/ifindex", "1\n");
    sys.write("class/net/lo/type", "772\n");
    sys.write("class/net/lo/address", "00:00:00:00:00:00\n");
    sys.write("class/net/wlp2s0/ifindex", "3\n");
    sys.write("class/net/wlp2s0/type", "1\n");
    sys.write("class/net/wlp2s0/address", "a0:B1:c2:d3:e4:f5\n");
    sys.write("class/net/bnep0/ifindex", "2\n");
    sys.write("class/net/bnep0/type", "1\n");
    sys.write("class/net/bnep0/uevent", "DEVTYPE=bluetooth\nINTERFACE=bnep0\n");
    sys.write("class/net/bnep0/address", "11:22:33:44:55:66\n");
    sys.write("class/net/tun0/ifindex", "12\n");
    sys.write("class/net/tun0/type", "65534\n");
    sys.write("class/net/tun0/address", "\n");
    sys.write("class/net/odd/ifindex", "4\n");
    // An address that is not hex leaves the adapter in the list with no address, and so does an
    // empty one.
    sys.write("class/net/odd/address", "zz:11\n");
    const auto adapters = source.networkAdapters();
    ASSERT_EQ(adapters.size(), 5u);
    EXPECT_EQ(adapters[0].name, "lo");
    EXPECT_TRUE(adapters[0].loopback);
    EXPECT_EQ(adapters[1].name, "bnep0");
    EXPECT_TRUE(adapters[1].bluetooth);
    EXPECT_EQ(adapters[2].name, "wlp2s0");
    EXPECT_FALSE(adapters[2].loopback || adapters[2].bluetooth);
    EXPECT_EQ(adapters[2].hardwareAddress, (Bytes {0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5}));
    EXPECT_EQ(adapters[3].name, "odd");
    EXPECT_TRUE(adapters[3].hardwareAddress.empty());
    EXPECT_EQ(adapters[4].name, "tun0");
    EXPECT_TRUE(adapters[4].hardwareAddress.empty());

    EXPECT_TRUE(LinuxUserSystemSource(sys.file("missing")).diskSerials().empty());
    EXPECT_TRUE(LinuxUserSystemSource(sys.file("missing")).networkAdapters().empty());
}

TEST(LinuxUserSystemSource, DocumentsFolderFollowsTheXdgUserFolders)
{
    TempFolder home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("XDG_DOCUMENTS_DIR", "/data/docs", 1);
    LinuxUserSystemSource source;
    EXPECT_EQ(source.documentsFolder(), "/data/docs");

    ::setenv("XDG_DOCUMENTS_DIR", "relative/ignored", 1);
    // A relative path is passed over, and with no user-dirs.dirs yet the answer is Documents under
    // the home folder.
    EXPECT_EQ(source.documentsFolder(), home.path() + "/Documents");

    ::unsetenv("XDG_DOCUMENTS_DIR");
    home.write(".config/user-dirs.dirs",
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(source.documentsFolder(), home.path() + "/Dokumente");

    // An absolute path is taken without the home folder, and escaped quotes lose their
    // backslashes.
    home.write(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/My \\\"Docs\\\"\"\n");
    EXPECT_EQ(source.documentsFolder(), "/srv/My \"Docs\"");

    // Neither line is usable: $HOMEWORK is not $HOME, and the second value has no closing quote.
    // The older file under .config still names /srv, but XDG_CONFIG_HOME leads away from it.
    home.write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOMEWORK\"\nXDG_DOCUMENTS_DIR=\"unterminated\n");
    ::setenv("XDG_CONFIG_HOME", home.file("cfg").c_str(), 1);
    EXPECT_EQ(source.documentsFolder(), home.path() + "/Documents");

    ::unsetenv("HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(source.documentsFolder().has_value()); // the password database still knows the home
}

TEST(LinuxUserSystemSource, NamesComeFromTheSystem)
{
    LinuxUserSystemSource source;
    const SystemNameQuery user = source.userName();
    EXPECT_TRUE(user.ok);
    EXPECT_FALSE(user.value.empty());
    char host[256] = {};
    // The last byte is held back and stays zero, so a name cut short still ends in a NUL.
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(source.computerName().value, host);
}
