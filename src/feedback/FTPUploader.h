#pragma once
// The feedback uploader: a worker thread that uploads replays, reports the start of play and
// fetches the news feed, whose figures and demo notice the game thread copies out. gFeedbackUploader
// is empty until the title screen starts one; the game thread only wakes it and reads copies.
// Minimal form: the interface the input managers, shut-down, the stage loader and the HUD call,
// with the fetched status kept under its lock, the once-only arming of the demo notice and its
// timer; the HTTP worker, the feed fetch and the notice's drawing come with the feedback code.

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

class FTPUploader
{
public:
    // Frames the demo notice stays, and the last frames over which it fades.
    static constexpr int32_t kNoticeFrames = 660;
    static constexpr int32_t kNoticeFadeFrames = 240;

    virtual ~FTPUploader() = default;
    // Lets the worker look for new uploads; the path is not used.
    virtual void wake(const char* path) = 0;
    // Tells the worker to stop and waits for it.
    virtual void finish() = 0;

    // The HUD's per-frame panel: runs the demo notice's timer while the HUD is drawn (the notice's
    // text is emptied when it runs out). Game thread; takes no lock.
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

extern std::unique_ptr<FTPUploader> gFeedbackUploader;

// Stops the uploader's worker thread when it runs and releases the HTTP library; it does not
// delete the uploader.
void finishFeedbackUploader();
