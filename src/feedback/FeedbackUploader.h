#pragma once
// The feedback uploader's interface: what the game thread may ask of the one worker thread that
// uploads replays, reports the start of play and fetches the news feed; and FeedbackUploads, its
// owner, which the application installs as `Current<FeedbackUploads>` (reached with
// feedbackUploads()). The owner holds no uploader until it is started (feedback/CurlUploader.h
// holds the HTTP worker); the game thread only wakes the uploader, arms and runs the demo notice
// and copies the fetched status out.

#include "core/Current.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// One total of the news feed.
struct FeedTotal
{
    bool present = false; // the fetched feed had this total
    int32_t value = 0;
    int32_t goal = 0;
};

// The news feed as last fetched: zeros and empty texts until a fetch has succeeded.
struct RavazodureStatus
{
    bool newDemo = false; // a newer demo is announced
    std::string notice; // the text that goes with the announcement
    FeedTotal ks;
    FeedTotal gems;
    FeedTotal pearls;
};

// The outcome of a request as the worker sees it.
enum class UploadResult : int32_t
{
    Success = 0, // the reply said "success"; also: nothing to send
    NotSent = 1, // nothing was sent (no consent, no handle, no replay folder)
    Failed = 2, // no reply, an unknown reply or an error without a known reason
    ServerDownShort = 3, // "serv_down_short": try again after a pause
    ServerDownLong = 4, // "serv_down_long": stop until the next start
};

class FTPUploader
{
public:
    // Frames the demo notice stays, and the last frames over which it fades.
    static constexpr int32_t kNoticeFrames = 660;
    static constexpr int32_t kNoticeFadeFrames = 240;
    // Where the notice goes on the 640 x 360 HUD view: its red bar and its text.
    static constexpr int kNoticeX = 0;
    static constexpr int kNoticeY = 20;
    static constexpr int kNoticeWidth = 500;
    static constexpr int kNoticeHeight = 28;
    static constexpr float kNoticeTextX = 32;
    static constexpr float kNoticeTextY = 40;

    virtual ~FTPUploader() = default;
    // Lets the worker look for new uploads and refreshes its consent from the settings; the path is
    // not used (the worker always considers the whole replay folder).
    virtual void wake(const char* path) = 0;
    // Tells the worker to stop and waits for it; never waits on the network.
    virtual void finish() = 0;

    // The HUD's per-frame panel: draws the demo notice (a red bar with white shadowed text at the
    // notice's alpha; nothing but the timer when its text is empty) and runs its timer while the
    // HUD is drawn (the text is emptied when it runs out). Game thread; takes no lock.
    virtual void drawFundingPanel();
    // Near the end of every stage load: arms the demo notice for kNoticeFrames frames when the
    // fetched status announces a new demo and no notice was armed before by this uploader. The
    // argument is not used.
    virtual void showDemoNotice(int32_t unused);
    // A copy of the fetched status, taken under the status lock.
    virtual RavazodureStatus getRavazodureStatus();
    // A copy of the fetched unlock values, taken under the status lock; nothing calls it.
    virtual std::map<std::string, int32_t> getRavazodureUnlocks();

    // The worker stores a fetched feed here.
    void storeStatus(const RavazodureStatus& fetched, const std::map<std::string, int32_t>& fetchedUnlocks);

    // The notice as the HUD shows it: frames left, its text and its alpha this frame (240 until
    // the last 240 frames, then a Catmull-Rom fade to 0).
    int32_t noticeFramesLeft() const { return noticeTimer; }
    const std::string& noticeMessage() const { return noticeText; }
    int32_t noticeAlpha() const;

private:
    std::mutex statusLock;
    RavazodureStatus status;
    std::map<std::string, int32_t> unlocks;
    // Game thread only.
    std::string noticeText;
    int32_t noticeTimer = 0;
    bool noticeShown = false;
};

// The process's uploader and the life of its worker. The application owns one from construction to
// exit; the title starts its uploader when none runs and restarts it when the player answers the
// consent question. GUI thread only.
class FeedbackUploads
{
public:
    FeedbackUploads() = default;
    // Stops the uploader it still holds.
    ~FeedbackUploads();
    FeedbackUploads(const FeedbackUploads&) = delete;
    FeedbackUploads& operator=(const FeedbackUploads&) = delete;

    // Makes the one uploader with the given consent and the server address of the settings (see
    // FeedbackServer.h; an empty address means no network at all) and starts its worker. A second
    // start while one exists ends the program.
    void start(bool uploadsAllowed);
    // Stops the uploader there is, then starts one with the given consent.
    void restart(bool uploadsAllowed);
    // Takes an uploader made elsewhere (already started, or a double) as the one; the one held
    // before is stopped.
    void adopt(std::unique_ptr<FTPUploader> made);
    // Finishes and deletes the uploader; nothing when there is none.
    void stop();
    // Stops the uploader's worker thread when it runs; it does not delete the uploader.
    void finish();

    // The uploader, or null before a start and after a stop.
    FTPUploader* uploader() const { return held.get(); }
    // The fetched status (a copy, see FTPUploader::getRavazodureStatus); the empty status when no
    // uploader runs.
    RavazodureStatus status() const;

private:
    std::unique_ptr<FTPUploader> held;
    // Each global initialisation of the HTTP library is balanced by one clean-up in finish.
    bool libraryReady = false;
};

// Stand-in: an owner of its own that holds no uploader until someone starts it.
template <> FeedbackUploads& Current<FeedbackUploads>::standIn();

// The installed owner (`Current<FeedbackUploads>::Scope`), or the stand-in.
inline FeedbackUploads& feedbackUploads() { return Current<FeedbackUploads>::get(); }
