/*
 * Owns the uploader's life and draws the demo notice. FeedbackUploads prepares libcurl, makes the
 * HTTP uploader and starts its worker; stopping runs the other way round. The FTPUploader part
 * passes the status from worker to game thread under statusLock, while the notice fields are used
 * by the game thread without it.
 */
#include "feedback/FeedbackUploader.h"

#include "feedback/CurlUploader.h"
#include "render/FilledRect.h"
#include "render/FreetypeRenderer.h"
#include "render/TextStyle.h"

#include <curl/curl.h>

#include <cstdlib>

template <> FeedbackUploads& Current<FeedbackUploads>::standIn()
{
    static FeedbackUploads standIn;
    return standIn;
}

FeedbackUploads::~FeedbackUploads() { stop(); }

void FeedbackUploads::start(bool uploadsAllowed)
{
    // Checked before curl_global_init, so a second start cannot add an initialisation that finish
    // would not balance.
    if (held)
        std::abort();
    libraryReady = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    auto uploader = std::make_unique<curlHTTPuploader>(uploadsAllowed, FeedbackServer::fromSettings());
    (void)uploader->start();
    // The uploader is kept even when its thread could not be made, so status() and the notice
    // calls still have an object.
    held = std::move(uploader);
}

void FeedbackUploads::restart(bool uploadsAllowed)
{
    stop();
    start(uploadsAllowed);
}

void FeedbackUploads::adopt(std::unique_ptr<FTPUploader> made)
{
    stop();
    held = std::move(made);
}

void FeedbackUploads::stop()
{
    if (!held)
        return;
    finish();
    held.reset();
}

void FeedbackUploads::finish()
{
    if (held)
        held->finish();
    // The worker has to be finished before the library is cleaned up, since its transfers use it.
    // Clearing the flag lets stop() call finish() again without a second clean-up.
    if (libraryReady) {
        curl_global_cleanup();
        libraryReady = false;
    }
}

RavazodureStatus FeedbackUploads::status() const { return held ? held->getRavazodureStatus() : RavazodureStatus {}; }

void FTPUploader::drawFundingPanel()
{
    if (noticeTimer <= 0)
        return;
    if (!noticeText.empty()) {
        const uint32_t alpha = uint32_t(noticeAlpha());
        // At full alpha 240 the bar's colour is 0xF0A02020, and the outline gets half, 120.
        drawFilledRect(kNoticeX, kNoticeY, kNoticeWidth, kNoticeHeight, alpha << 24 | 0xA02020u);
        TextStyle style = gTextStyleLeft;
        style.colour = alpha << 24 | 0xFFFFFFu;
        style.outlineColour = (alpha >> 1) << 24;
        style.shadow = 1;
        TextBounds bounds;
        fontRenderer().drawString(&bounds, kNoticeTextX, kNoticeTextY, noticeText, &style);
    }
    // Counted down after drawing, so the first frame uses 660 and the last uses 1.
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
    // The fade has no jump at its start: 239 frames left gives 239, and 1 frame left gives 0.
    return int32_t(120.0 * t + 360.0 * t * t - 240.0 * t * t * t);
}
