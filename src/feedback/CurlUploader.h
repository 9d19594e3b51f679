#pragma once
// The HTTP uploader: one worker thread that reports the start of play or reads the news feed
// first, then uploads the replay folder as one bundle on each wake (at most once per long wait)
// while the player allows it. Owned by FeedbackUploads; the game thread only calls the
// FTPUploader operations, which never wait on the network. Every wait of the worker ends at once
// when finish() is called, and a transfer in progress is aborted then. The player's consent is
// read from the settings before every report and upload and while they are sent, so a withdrawal
// stops whatever has not gone out yet.

#include "feedback/FeedbackServer.h"
#include "feedback/FeedbackUploader.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class curlHTTPuploader : public FTPUploader
{
public:
    // The worker's pauses; tests shorten them.
    struct Timing
    {
        std::chrono::milliseconds betweenUploads {300000}; // after a feed or a served wake
        std::chrono::milliseconds afterReport {1}; // after a start-of-play report
        std::chrono::milliseconds serverDownShort {180000}; // before the first pass again
        long connectSeconds = 15; // connection time-out of every transfer
        // A transfer slower than stallBytesPerSecond for stallSeconds is a stall and is dropped: a
        // server that trickles a few bytes would otherwise hold the worker for the whole
        // transferSeconds.
        long stallBytesPerSecond = 100;
        long stallSeconds = 30;
        long transferSeconds = 600; // any one transfer at most
    };
    // Replies above this size are refused (a feed or a reply is a few hundred bytes).
    static constexpr size_t kMaxReplyBytes = 1 << 20;

    // Uses the replay and product folders of the computer info and its machine id; does not start
    // the worker.
    curlHTTPuploader(bool uploadsAllowed, FeedbackServer server, Timing timing);
    curlHTTPuploader(bool uploadsAllowed, FeedbackServer server)
        : curlHTTPuploader(uploadsAllowed, std::move(server), Timing {})
    {
    }
    ~curlHTTPuploader() override;

    // Starts the worker; false (and the uploader stays stopped) when the thread cannot be made.
    [[nodiscard]] bool start();

    void wake(const char* path) override;
    void finish() override;

    bool isRunning() const { return running.load(); }

    // One request each, on a handle of the caller's; public for the worker and for tests.
    [[nodiscard]] bool fetchRavazodure(CURL* handle);
    [[nodiscard]] UploadResult postSessionStart(CURL* handle);
    [[nodiscard]] UploadResult uploadReplays(CURL* handle);

private:
    void entry();
    // Waits until `until` passes or finish() is called; true when finish() was called.
    bool pause(std::unique_lock<std::mutex>& hold, std::chrono::milliseconds length);
    bool prepareHandle(CURL* handle) const;
    static void resetHandle(CURL* handle);
    // The consent in the settings now, kept as the worker's own.
    bool consentNow();
    // The reply body of one request (empty on any failure); `form` is a curl_mime* or null. A
    // request that `needsConsent` is given up as soon as the player withdraws it.
    std::string perform(CURL* handle, const char* file, void* form, bool needsConsent);
    // Runs the prepared transfer; false when it failed, finish() was called meanwhile, or (for a
    // transfer that needs it) the consent was withdrawn.
    bool transfer(CURL* handle, bool needsConsent);

    FeedbackServer server;
    Timing timing;
    std::string machineIdText;
    std::string replayFolder;
    std::string cookieJar;

    std::atomic<bool> running {true};
    std::atomic<bool> uploadsAllowed;
    std::atomic<bool> stopping {false};
    bool served = false; // worker only
    CURLSH* cookieShare = nullptr; // worker only: the cookies of the worker's life

    std::mutex wakeLock; // the consent refresh and the folder scan
    std::mutex signalLock; // wakePending and stopping, for the waits
    std::condition_variable signal;
    bool wakePending = false;
    std::thread worker;
};
