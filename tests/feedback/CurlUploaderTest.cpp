// The HTTP uploader against a real server on the loopback interface: the start-of-play report,
// the replay bundle (read back with the game's own tar reader), the removal of what was sent,
// consent and its withdrawal, the server's error replies, stalled and trickling servers, links and
// FIFOs in the replay folder, the certificate check over TLS, and quitting.
#include "feedback/CurlUploader.h"
#include "feedback/ReplayFolder.h"

#include "core/SaveGame.h"
#include "core/TarReader.h"
#include "platform/LinuxUserSystemSource.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempUserFolder.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kSuccess = "<Reply><Stat type=\"success\"/></Reply>";
constexpr const char* kDownShort = "<Reply><Stat type=\"error\"><Reason>serv_down_short</Reason></Stat></Reply>";
const std::string kFolder = "/kestrune/feedback/";

std::string gunzip(const std::string& packed)
{
    z_stream stream {};
    EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    std::string out;
    char chunk[65536];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - stream.avail_out);
    }
    EXPECT_EQ(status, Z_STREAM_END) << "the bundle is one whole gzip stream";
    inflateEnd(&stream);
    return out;
}

// Name -> bytes of every file in the bundle.
std::map<std::string, std::string> unbundle(const std::string& packed)
{
    const std::string tar = gunzip(packed);
    TarReader reader(std::span(reinterpret_cast<const uint8_t*>(tar.data()), tar.size()), "bundle");
    std::map<std::string, std::string> files;
    TarFile file;
    while (reader.next(file)) {
        std::string bytes;
        for (const TarExtent& extent : *file.extents)
            bytes += tar.substr(size_t(extent.source), size_t(extent.length));
        files[file.name] = bytes;
    }
    EXPECT_FALSE(reader.damaged()) << reader.damage();
    return files;
}

struct HandleDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using Handle = std::unique_ptr<CURL, HandleDeleter>;

// Waits up to five seconds for `done`.
template <typename Done> bool eventually(Done done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        std::this_thread::sleep_for(10ms);
    return done();
}

struct Uploader : ::testing::Test
{
    TempUserFolder user;
    LoopbackHttpServer server;
    curlHTTPuploader::Timing timing;
    std::unique_ptr<curlHTTPuploader> uploader;
    int32_t keptConsent = saveGame().config().consentBits;

    Uploader()
    {
        timing.betweenUploads = 50ms;
        timing.serverDownShort = 50ms;
        timing.connectSeconds = 5;
        fs::create_directories(user.replays());
    }
    ~Uploader() override
    {
        if (uploader)
            uploader->finish();
        saveGame().config().consentBits = keptConsent;
    }

    void start(bool allowed)
    {
        saveGame().config().consentBits = allowed ? 3 : 2;
        uploader = std::make_unique<curlHTTPuploader>(allowed, serverAt(server.address()), timing);
        ASSERT_TRUE(uploader->start());
    }

    static FeedbackServer serverAt(const std::string& address)
    {
        std::string refusal;
        FeedbackServer taken = FeedbackServer::fromAddress(address, refusal);
        EXPECT_TRUE(refusal.empty()) << refusal;
        return taken;
    }

    // One start-of-play report on a handle of the test's own, with no worker running.
    UploadResult reportOnce(const FeedbackServer& to)
    {
        saveGame().config().consentBits = 3;
        curlHTTPuploader one(true, to, timing);
        const Handle handle(curl_easy_init());
        return one.postSessionStart(handle.get());
    }

    bool requested(const std::string& file) const
    {
        for (const LoopbackHttpServer::Request& request : server.requests())
            if (request.path == kFolder + file)
                return true;
        return false;
    }

    std::string replay(const std::string& name, const std::string& bytes) const
    {
        const std::string path = user.replays() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::vector<std::string> paths() const
    {
        std::vector<std::string> out;
        for (const LoopbackHttpServer::Request& request : server.requests())
            out.push_back(request.method + " " + request.path);
        return out;
    }
};

} // namespace

TEST_F(Uploader, ReportsStartThenUploadsTheFolderAsOneBundleAndRemovesWhatWasSent)
{
    server.reply(kFolder + "sstart.php", kSuccess);
    server.reply(kFolder + "replayup.php", kSuccess);
    const std::string first = replay("a.rpy", "first replay");
    const std::string second = replay("b.rpy", std::string(70000, 'x'));
    const std::string recording = replay("c.rpy", "being written");
    const std::string other = replay("notes.txt", "not a replay");
    ReplayFolder::markRecording(recording);

    start(true);
    ASSERT_TRUE(server.waitForRequests(1));
    const LoopbackHttpServer::Request report = server.requests()[0];
    EXPECT_EQ(report.method, "POST");
    EXPECT_EQ(report.path, kFolder + "sstart.php");
    EXPECT_EQ(report.headers.count("expect"), 0U) << "no 100-continue handshake";
    const auto fields = report.formFields();
    EXPECT_EQ(fields.at("pid"), std::string(gComputerInfo.machineIdString().c_str()));
    EXPECT_EQ(fields.at("submit"), "send");

    uploader->wake("ignored");
    ASSERT_TRUE(server.waitForRequests(2));
    const LoopbackHttpServer::Request upload = server.requests()[1];
    EXPECT_EQ(upload.path, kFolder + "replayup.php");
    EXPECT_EQ(upload.headers.count("cookie") ? upload.headers.at("cookie") : "", "session=abc123")
        << "the session cookie of the report goes with the upload";
    const auto form = upload.formFields();
    EXPECT_EQ(form.at("MAX_FILE_SIZE"), "512000");
    EXPECT_EQ(form.at("submit"), "send");
    const std::string partName = upload.formFileName("replay");
    EXPECT_TRUE(partName.ends_with("000.tar.gz")) << partName;
    const auto files = unbundle(form.at("replay"));
    EXPECT_EQ(files.size(), 2U);
    EXPECT_EQ(files.at("a.rpy"), "first replay");
    EXPECT_EQ(files.at("b.rpy"), std::string(70000, 'x'));
    EXPECT_FALSE(files.contains("c.rpy")) << "the replay being recorded is never bundled";

    for (int i = 0; i < 500 && fs::exists(second); ++i)
        std::this_thread::sleep_for(10ms);
    uploader->finish();
    ReplayFolder::clearRecording();
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::exists(recording)) << "nor removed";
    EXPECT_TRUE(fs::exists(other));
    struct stat jar
    {
    };
    ASSERT_EQ(::stat((user.documents() + "/Kestrune/cookies.txt").c_str(), &jar), 0);
    EXPECT_EQ(jar.st_mode & 0777, 0600U);
}

TEST_F(Uploader, WithoutConsentReadsTheFeedOnceAndSendsNothing)
{
    server.reply(kFolder + "ravazodure.xml",
        "<Feed><Demo><LatestVer>6</LatestVer><Notice>Demo 6 is out</Notice></Demo>"
        "<Totals><KS goal=\"5000\">1234</KS></Totals></Feed>");
    server.reply(kFolder + "replayup.php", kSuccess);
    const std::string kept = replay("a.rpy", "stays");
    start(false);
    ASSERT_TRUE(server.waitForRequests(1));
    for (int i = 0; i < 5; ++i) {
        uploader->wake("x");
        std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(200ms);
    uploader->finish();
    EXPECT_EQ(paths(), std::vector<std::string> {"GET " + kFolder + "ravazodure.xml"});
    EXPECT_TRUE(fs::exists(kept));
    const RavazodureStatus status = uploader->getRavazodureStatus();
    EXPECT_TRUE(status.newDemo);
    EXPECT_EQ(status.notice, "Demo 6 is out");
    EXPECT_EQ(status.ks.value, 1234);
    EXPECT_EQ(status.ks.goal, 5000);
}

TEST_F(Uploader, ConsentWithdrawnAfterTheReportSendsNoReplays)
{
    server.reply(kFolder + "sstart.php", kSuccess);
    server.reply(kFolder + "replayup.php", kSuccess);
    const std::string kept = replay("a.rpy", "stays");
    start(true);
    ASSERT_TRUE(server.waitForRequests(1));
    saveGame().config().setUploadConsent(false); // the player said no meanwhile
    uploader->wake("x");
    std::this_thread::sleep_for(300ms);
    uploader->finish();
    // (A withdrawal before the report's reply was read gives up the report; the worker then reads
    // the feed as one without consent does.)
    EXPECT_FALSE(requested("replayup.php"));
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(Uploader, AWakeBeforeTheWithdrawalIsNotServedAfterIt)
{
    server.reply(kFolder + "sstart.php", kSuccess);
    server.reply(kFolder + "replayup.php", kSuccess);
    timing.betweenUploads = 600ms;
    start(true);
    ASSERT_TRUE(server.waitForRequests(1));
    const std::string first = replay("a.rpy", "sent");
    uploader->wake("x");
    ASSERT_TRUE(server.waitForRequests(2)) << "the first wake after the report goes at once";
    ASSERT_TRUE(eventually([&] { return !fs::exists(first); }));

    // In the long wait after that upload: a wake with consent, then the player withdraws it.
    const std::string kept = replay("b.rpy", "stays");
    uploader->wake("x");
    saveGame().config().setUploadConsent(false);
    std::this_thread::sleep_for(timing.betweenUploads + 400ms);
    uploader->finish();
    EXPECT_EQ(server.requests().size(), 2U) << "the wake is served after the withdrawal: nothing goes";
    EXPECT_TRUE(fs::exists(kept));
}

TEST_F(Uploader, WithdrawingConsentDropsAnUploadBeingSent)
{
    server.reply(kFolder + "sstart.php", kSuccess);
    server.stall(kFolder + "replayup.php");
    timing.stallSeconds = 60;
    start(true);
    ASSERT_TRUE(server.waitForRequests(1));
    const std::string kept = replay("a.rpy", "stays");
    uploader->wake("x");
    ASSERT_TRUE(server.waitForRequests(2));
    saveGame().config().setUploadConsent(false);

    // The dropped upload is no server failure: the worker goes on, and with consent given again
    // the next wake sends the replay.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(uploader->isRunning());
    server.reply(kFolder + "replayup.php", kSuccess);
    saveGame().config().setUploadConsent(true);
    uploader->wake("x");
    EXPECT_TRUE(server.waitForRequests(3, 5.0)) << "the stalled upload still holds the worker";
    EXPECT_TRUE(eventually([&] { return !fs::exists(kept); }));
    uploader->finish();
}

TEST_F(Uploader, AServerThatTricklesIsAStall)
{
    // 5 bytes a second is far below a useful rate: the transfer is dropped once it has been that
    // slow for the stall time, long before the whole feed would have come (ten seconds).
    timing.stallSeconds = 1;
    const std::string feed = "<Feed><Demo><LatestVer>9</LatestVer></Demo></Feed>";
    server.trickle(kFolder + "ravazodure.xml", feed, 5);
    curlHTTPuploader reader(false, serverAt(server.address()), timing);
    const Handle handle(curl_easy_init());
    EXPECT_FALSE(reader.fetchRavazodure(handle.get()));
    EXPECT_FALSE(reader.getRavazodureStatus().newDemo) << "nothing of the trickle was taken";

    server.reply(kFolder + "ravazodure.xml", feed);
    EXPECT_TRUE(reader.fetchRavazodure(handle.get())) << "a server at full speed";
    EXPECT_TRUE(reader.getRavazodureStatus().newDemo);
}

TEST_F(Uploader, TheServersCertificateIsChecked)
{
    LoopbackHttpServer secure(LoopbackHttpServer::Transport::Tls);
    secure.reply(kFolder + "sstart.php", kSuccess);
    const std::string trusted = user.documents() + "/server.pem";
    std::ofstream(trusted) << secure.certificatePem();
    const std::string port = secure.address().substr(secure.address().rfind(':'));

    FeedbackServer selfSigned = serverAt(secure.address());
    EXPECT_EQ(reportOnce(selfSigned), UploadResult::Failed) << "a self-signed server is not trusted";
    FeedbackServer otherHost = serverAt("https://localhost" + port);
    otherHost.trustedCertificates = trusted;
    EXPECT_EQ(reportOnce(otherHost), UploadResult::Failed) << "a certificate for another host";
    EXPECT_TRUE(secure.requests().empty()) << "no request reached the server";

    FeedbackServer known = serverAt(secure.address());
    known.trustedCertificates = trusted;
    EXPECT_EQ(reportOnce(known), UploadResult::Success) << "the same server, trusted";
    ASSERT_EQ(secure.requests().size(), 1U);
    EXPECT_EQ(secure.requests()[0].path, kFolder + "sstart.php");
}

TEST_F(Uploader, ServerDownShortRepeatsTheReportAndKeepsTheReplays)
{
    server.reply(kFolder + "sstart.php", kDownShort);
    server.reply(kFolder + "replayup.php", kDownShort);
    start(true);
    ASSERT_TRUE(server.waitForRequests(2)) << "the first pass again after the pause";
    EXPECT_TRUE(uploader->isRunning());

    server.reply(kFolder + "sstart.php", kSuccess);
    const std::string kept = replay("a.rpy", "offered again later");
    uploader->wake("x");
    bool uploaded = false;
    for (int i = 0; i < 500 && !uploaded; ++i) {
        std::this_thread::sleep_for(10ms);
        for (const LoopbackHttpServer::Request& request : server.requests())
            uploaded = uploaded || request.path == kFolder + "replayup.php";
    }
    uploader->finish();
    EXPECT_TRUE(uploaded);
    EXPECT_TRUE(fs::exists(kept)) << "an error reply removes nothing";
}

TEST_F(Uploader, AFailedReplyEndsTheWorkerAndLaterWakesSendNothing)
{
    // Each of these is a failed reply: none may be read past what it holds.
    const std::vector<std::string> replies
        = {"", "<Reply>", "<Reply><Stat/></Reply>", "<Reply><Other/></Reply>", "<Reply><Stat type=\"error\"/></Reply>",
            "not xml at all", "<Reply><Stat type=\"error\"><Reason>x</Reason></Stat></Reply>"};
    for (const std::string& body : replies) {
        SCOPED_TRACE(body);
        LoopbackHttpServer own;
        own.reply(kFolder + "sstart.php", body);
        std::string refusal;
        saveGame().config().consentBits = 3;
        curlHTTPuploader one(true, FeedbackServer::fromAddress(own.address(), refusal), timing);
        ASSERT_TRUE(one.start());
        ASSERT_TRUE(own.waitForRequests(1));
        for (int i = 0; i < 200 && one.isRunning(); ++i)
            std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(one.isRunning());
        one.wake("x");
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(own.requests().size(), 1U);
        one.finish();
    }
}

TEST_F(Uploader, QuittingWhileTheServerStallsTakesLessThanASecond)
{
    server.stall(kFolder + "sstart.php");
    timing.stallSeconds = 60;
    start(true);
    ASSERT_TRUE(server.waitForRequests(1));
    std::this_thread::sleep_for(100ms);
    const auto begin = std::chrono::steady_clock::now();
    uploader->finish();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
    EXPECT_FALSE(uploader->isRunning());
}

TEST_F(Uploader, QuittingDuringTheLongWaitDoesNotWaitForIt)
{
    server.reply(kFolder + "ravazodure.xml", "<Feed/>");
    timing.betweenUploads = 300000ms;
    start(false);
    ASSERT_TRUE(server.waitForRequests(1));
    const auto begin = std::chrono::steady_clock::now();
    uploader->finish();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
}

TEST_F(Uploader, WithoutAnAddressNothingIsSent)
{
    server.reply(kFolder + "sstart.php", kSuccess);
    replay("a.rpy", "stays");
    saveGame().config().consentBits = 3;
    uploader = std::make_unique<curlHTTPuploader>(true, FeedbackServer {}, timing);
    ASSERT_TRUE(uploader->start());
    uploader->wake("x");
    std::this_thread::sleep_for(200ms);
    uploader->finish();
    EXPECT_TRUE(server.requests().empty());
}

TEST(FeedbackServer, OnlyHttpsOrLoopbackAddressesAreTaken)
{
    struct Case
    {
        const char* address;
        const char* base; // empty: refused (or no address)
        bool refused;
    };
    const Case cases[] = {
        {"", "", false},
        {"   ", "", false},
        {"https://feedback.example.org", "https://feedback.example.org/", false},
        {"https://feedback.example.org/game/", "https://feedback.example.org/game/", false},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/", false},
        {"http://localhost:1/", "http://localhost:1/", false},
        {"http://[::1]:9/", "http://[::1]:9/", false},
        {"http://feedback.example.org/", "", true},
        {"http://localhost.evil.example/", "", true},
        {"http://127.0.0.1.evil.example/", "", true},
        {"ftp://feedback.example.org/", "", true},
        {"file:///etc/passwd", "", true},
        {"https://user:secret@feedback.example.org/", "", true},
        {"https://feedback.example.org/?x=1", "", true},
        {"not a url", "", true},
    };
    for (const Case& c : cases) {
        std::string refusal;
        const FeedbackServer server = FeedbackServer::fromAddress(c.address, refusal);
        EXPECT_EQ(server.base, c.base) << c.address;
        EXPECT_EQ(!refusal.empty(), c.refused) << c.address << ": " << refusal;
    }
    std::string refusal;
    EXPECT_EQ(FeedbackServer::fromAddress("https://h.example", refusal).url(FeedbackServer::kFeedFile),
        "https://h.example/kestrune/feedback/ravazodure.xml");
}

TEST(ReplayFolder, ABundleStopsAfterTheFileThatCrossesTheLimit)
{
    TempUserFolder user;
    fs::create_directories(user.replays());
    for (const char* name : {"1.rpy", "2.rpy", "3.rpy", "4.rpy"})
        std::ofstream(user.replays() + "/" + name, std::ios::binary) << std::string(2000000, 'r');
    std::vector<ReplayFolder::Listed> listed;
    ASSERT_TRUE(ReplayFolder::listForBundle(user.replays(), listed));
    EXPECT_EQ(listed.size(), 3U) << "2,000,000 + 2,000,000 is not above the limit; the third crosses it";

    std::vector<ReplayFolder::Listed> none;
    EXPECT_FALSE(ReplayFolder::listForBundle(user.replays() + "/missing", none));
}

TEST(ReplayFolder, LinksAndFifosAreNeverFollowedSentOrRemoved)
{
    TempUserFolder user;
    fs::create_directories(user.replays());
    const std::string secret = user.documents() + "/secret.rpy";
    std::ofstream(secret) << "the player's own file";
    std::ofstream(user.replays() + "/real.rpy") << "a replay";
    fs::create_symlink(secret, user.replays() + "/link.rpy");
    ASSERT_EQ(::mkfifo((user.replays() + "/pipe.rpy").c_str(), 0600), 0);

    std::vector<ReplayFolder::Listed> listed;
    ASSERT_TRUE(ReplayFolder::listForBundle(user.replays(), listed));
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_EQ(listed[0].name, "real.rpy");

    EXPECT_EQ(ReplayFolder::cap(user.replays(), 0, 0), 1U) << "only the regular replay goes";
    EXPECT_TRUE(fs::is_symlink(user.replays() + "/link.rpy"));
    EXPECT_TRUE(fs::exists(secret));
    EXPECT_TRUE(fs::is_fifo(user.replays() + "/pipe.rpy"));
}

TEST(ReplayFolder, TheCapRemovesTheOldestButNeverTheRecording)
{
    TempUserFolder user;
    fs::create_directories(user.replays());
    const auto now = fs::file_time_type::clock::now();
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i) {
        paths.push_back(user.replays() + "/r" + std::to_string(i) + ".rpy");
        std::ofstream(paths.back(), std::ios::binary) << std::string(100, 'r');
        fs::last_write_time(paths.back(), now - std::chrono::hours(10 - i)); // r0 oldest
    }
    std::ofstream(user.replays() + "/keep.txt") << "not a replay";
    ReplayFolder::markRecording(paths[0]);
    EXPECT_EQ(ReplayFolder::cap(user.replays(), 3, 1000), 2U);
    ReplayFolder::clearRecording();
    EXPECT_TRUE(fs::exists(paths[0])) << "being recorded";
    EXPECT_FALSE(fs::exists(paths[1]));
    EXPECT_FALSE(fs::exists(paths[2]));
    EXPECT_TRUE(fs::exists(paths[3]) && fs::exists(paths[4]) && fs::exists(paths[5]));
    EXPECT_TRUE(fs::exists(user.replays() + "/keep.txt"));
    EXPECT_EQ(ReplayFolder::cap(user.replays(), 10, 250), 2U) << "the byte cap: 2 x 100 kept";

    // The recording is known by its file, whatever path names it.
    ReplayFolder::markRecording(user.replays() + "/../" + fs::path(user.replays()).filename().string() + "/r4.rpy");
    EXPECT_EQ(ReplayFolder::cap(user.replays(), 0, 0), 1U);
    ReplayFolder::clearRecording();
    EXPECT_TRUE(fs::exists(paths[4])) << "being recorded";
    EXPECT_FALSE(fs::exists(paths[5]));
}
