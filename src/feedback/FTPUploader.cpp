/*
 * Keeps the fetched server status and the demo notice made from it. The worker stores a status
 * under the lock, and readers receive copies. showDemoNotice copies the text out of that status
 * once, so the per-frame panel can count the notice down without locking.
 */
#include "feedback/FTPUploader.h"

std::unique_ptr<FTPUploader> gFeedbackUploader;

void finishFeedbackUploader()
{
    if (gFeedbackUploader)
        gFeedbackUploader->finish();
}

void FTPUploader::drawFundingPanel()
{
    if (noticeTimer <= 0)
        return;
    --noticeTimer;
    if (noticeTimer == 0)
        noticeText.clear();
}

void FTPUploader::showDemoNotice(int32_t)
{
    const std::lock_guard<std::mutex> hold(statusLock);
    if (noticeShown || !status.newDemo)
        return;
    noticeTimer = kNoticeFrames;
    noticeText = status.notice;
    noticeShown = true;
}

RavazodureStatus FTPUploader::getRavazodureStatus()
{
    const std::lock_guard<std::mutex> hold(statusLock);
    return status;
}

std::map<std::string, int32_t> FTPUploader::getRavazodureUnlocks()
{
    const std::lock_guard<std::mutex> hold(statusLock);
    return unlocks;
}

void FTPUploader::storeStatus(const RavazodureStatus& fetched, const std::map<std::string, int32_t>& fetchedUnlocks)
{
    const std::lock_guard<std::mutex> hold(statusLock);
    status = fetched;
    unlocks = fetchedUnlocks;
}

int32_t FTPUploader::noticeAlpha() const
{
    if (noticeTimer >= kNoticeFadeFrames)
        return kNoticeFadeFrames;
    // The Catmull-Rom curve through 0, 0, 240, 240 at t: 120t + 360t^2 - 240t^3, truncated.
    const double t = double(noticeTimer) / kNoticeFadeFrames;
    // With 120 frames left, t is 0.5 and the alpha is 60 + 90 - 30 = 120; with 60 left it is
    // 48.75, cut to 48.
    return int32_t(120.0 * t + 360.0 * t * t - 240.0 * t * t * t);
}
