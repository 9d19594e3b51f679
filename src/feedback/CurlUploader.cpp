/*
 * Runs a worker thread that reports a session start, then sends the recorded replays as one bundle
 * each time it is woken. Without consent for uploads it fetches the feed file once in place of the
 * report. Requests share one curl handle: each resets it, prepares it, performs the transfer and
 * turns the reply into a result that steers the loop. signalLock guards the wake and stop signals,
 * while wakeLock keeps wake() from overlapping the reading of the replay folder. finish() stops
 * the thread and joins it.
 */
#include "feedback/CurlUploader.h"

#include "core/ComputerInfo.h"
#include "core/SaveGame.h"
#include "feedback/FeedbackReplies.h"
#include "feedback/ReplayBundle.h"
#include "feedback/ReplayFolder.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace {

struct MimeDeleter
{
    void operator()(curl_mime* form) const { curl_mime_free(form); }
};

struct HandleDeleter
{
    void operator()(CURL* handle) const
    {
        // Writes the jar, then lets go of the cookie file list the library would not free.
        curl_easy_setopt(handle, CURLOPT_COOKIELIST, "FLUSH");
        curl_easy_setopt(handle, CURLOPT_COOKIEFILE, nullptr);
        curl_easy_cleanup(handle);
    }
};

struct ShareDeleter
{
    void operator()(CURLSH* share) const { curl_share_cleanup(share); }
};

// Collects one reply; perform() owns it on its stack and the write callback fills it piece by
// piece.
struct ReplyBuffer
{
    std::string text;
    bool tooLong = false;
};

// Appends what arrives; a reply past the size limit stops the transfer (and so reads as empty).
size_t curlWriteToStream(char* data, size_t size, size_t count, void* stream)
{
    auto* reply = static_cast<ReplyBuffer*>(stream);
    const size_t length = size * count;
    if (reply->text.size() + length > curlHTTPuploader::kMaxReplyBytes) {
        reply->tooLong = true;
        // Returning a count other than the one received makes curl end the transfer with a write
        // error.
        return 0;
    }
    reply->text.append(data, length);
    return length;
}

void addField(curl_mime* form, const char* name, const std::string& value)
{
    curl_mimepart* part = curl_mime_addpart(form);
    curl_mime_name(part, name);
    // curl copies the data, so value may be a temporary; the explicit size keeps it from being cut
    // at a NUL.
    curl_mime_data(part, value.data(), value.size());
}

std::string folderPath(const wxFileName& folder) { return folder.GetPath().utf8_string(); }

// With a certificate file of its own, the server is checked against that file alone; without
// one, against the system's store.
bool trustOnly(CURL* handle, const std::string& certificates)
{
    if (certificates.empty())
        return true;
    // The certificate directory is cleared as well, since a default one would otherwise be
    // accepted beside the file.
    return curl_easy_setopt(handle, CURLOPT_CAINFO, certificates.c_str()) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr) == CURLE_OK;
}

} // namespace

curlHTTPuploader::curlHTTPuploader(bool allowed, FeedbackServer address, Timing pauses)
    : server(std::move(address))
    , timing(pauses)
    , uploadsAllowed(allowed)
{
    ComputerInfo& info = Current<ComputerInfo>::get();
    // The id text carries its NUL; the form sends the eight digits.
    machineIdText = info.machineIdString().c_str();
    replayFolder = folderPath(info.replayFolder());
    cookieJar = wxFileName(info.productFolder().GetPath(), "cookies.txt").GetFullPath().utf8_string();
}

curlHTTPuploader::~curlHTTPuploader() { finish(); }

bool curlHTTPuploader::start()
{
    try {
        // std::thread throws std::system_error when no thread can be created; the caller then gets
        // false and there is nothing to join.
        worker = std::thread([this] { entry(); });
    } catch (const std::system_error&) {
        running = false;
        return false;
    }
    return true;
}

void curlHTTPuploader::wake(const char*)
{
    {
        // The two locks are taken one after the other, never nested. This one can block while the
        // worker is reading replays, because uploadReplays() holds it for that time.
        const std::lock_guard<std::mutex> hold(wakeLock);
        uploadsAllowed = saveGame().config().uploadsAllowed();
    }
    if (!running)
        return;
    const std::lock_guard<std::mutex> hold(signalLock);
    // Set under the lock so that the worker cannot miss it between testing the flag and going to
    // sleep. Several wakes before the worker looks merge into one upload.
    wakePending = true;
    signal.notify_all();
}

bool curlHTTPuploader::consentNow()
{
    uploadsAllowed = saveGame().config().uploadsAllowed();
    return uploadsAllowed;
}

// Can be called more than once, and the destructor calls it too: a thread already joined, or never
// started, is not joinable. It blocks until the worker has left its loop.
void curlHTTPuploader::finish()
{
    {
        const std::lock_guard<std::mutex> hold(signalLock);
        stopping = true;
        signal.notify_all();
    }
    if (worker.joinable())
        worker.join();
    running = false;
}

// Returns true when the worker should stop and false when the full length has passed. The lock
// must be held on entry; it is released while sleeping and held again on return.
bool curlHTTPuploader::pause(std::unique_lock<std::mutex>& hold, std::chrono::milliseconds length)
{
    return signal.wait_for(hold, length, [this] { return stopping.load(); });
}

void curlHTTPuploader::entry()
{
    // The cookies live in a share of their own, so that the reset before every request keeps them.
    const std::unique_ptr<CURLSH, ShareDeleter> share(curl_share_init());
    if (share)
        curl_share_setopt(share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    cookieShare = share.get();
    // Declared after the share so that it is destroyed first: its clean-up still writes the
    // cookies kept in the share.
    const std::unique_ptr<CURL, HandleDeleter> handle(curl_easy_init());
    (void)prepareHandle(handle.get());
    std::chrono::milliseconds wait = timing.betweenUploads;
    // The lock is held through the loop except around network work, so wake() and finish() never
    // wait for a transfer to end.
    std::unique_lock<std::mutex> hold(signalLock);
    while (!stopping) {
        UploadResult result = UploadResult::Success;
        // Until served is set, a pass makes the opening request instead of uploading. After a
        // successful report the next pass waits afterReport, then for a wake, and later passes
        // wait betweenUploads.
        if (!served) {
            hold.unlock();
            if (uploadsAllowed) {
                wait = timing.afterReport;
                result = postSessionStart(handle.get());
            } else {
                served = true;
                (void)fetchRavazodure(handle.get());
            }
            hold.lock();
        }
        if (served) {
            // Only finish() ends this wait early; a spurious wake goes back to waiting.
            if (pause(hold, wait))
                break;
            // A wake that came during the pause above is still recorded in the flag, so this
            // returns at once.
            signal.wait(hold, [this] { return wakePending || stopping.load(); });
            if (stopping)
                break;
            wakePending = false;
            hold.unlock();
            result = consentNow() ? uploadReplays(handle.get()) : UploadResult::Success;
            hold.lock();
            wait = timing.betweenUploads;
        }
        // A hard failure or a long outage ends the worker for good. A short outage clears served,
        // so the opening request is repeated after the pause. NotSent once served matches no
        // branch, and the loop simply waits for the next wake.
        if (result == UploadResult::Success) {
            served = true;
        } else if (result == UploadResult::Failed || result == UploadResult::ServerDownLong) {
            served = false;
            break;
        } else if (result == UploadResult::NotSent && !served) {
            // Nothing could be sent on the first pass: try again after the long wait, not at once.
            if (pause(hold, timing.betweenUploads))
                break;
        } else if (result == UploadResult::ServerDownShort) {
            served = false;
            if (pause(hold, timing.serverDownShort))
                break;
        }
    }
    running = false;
    hold.unlock();
    // The handle's clean-up writes the cookie jar; keep it private to the user.
    (void)::chmod(cookieJar.c_str(), S_IRUSR | S_IWUSR);
}

bool curlHTTPuploader::transfer(CURL* handle, bool needsConsent)
{
    // Driven through a multi handle so that finish() is noticed within one poll, whatever the
    // server does (a stalled connection gives the easy interface nothing to wake up for).
    static constexpr int kPollMillis = 50;
    CURLM* multi = curl_multi_init();
    if (!multi || stopping)
        return curl_multi_cleanup(multi), false;
    curl_multi_add_handle(multi, handle);
    int active = 1;
    // Stays in place unless curl reports the transfer done, so stopping, withdrawn consent and
    // multi errors all count as failure.
    CURLcode outcome = CURLE_ABORTED_BY_CALLBACK;
    // Consent is read again on each pass, so withdrawing it cuts off a transfer already under way
    // within about one poll.
    while (!stopping && (!needsConsent || consentNow())) {
        if (curl_multi_perform(multi, &active) != CURLM_OK)
            break;
        int queued = 0;
        if (const CURLMsg* message = curl_multi_info_read(multi, &queued); message && message->msg == CURLMSG_DONE) {
            outcome = message->data.result;
            break;
        }
        if (curl_multi_poll(multi, nullptr, 0, kPollMillis, nullptr) != CURLM_OK)
            break;
    }
    // Detached before the multi handle goes, so that the easy handle can be used for the next
    // request.
    curl_multi_remove_handle(multi, handle);
    curl_multi_cleanup(multi);
    return outcome == CURLE_OK;
}

void curlHTTPuploader::resetHandle(CURL* handle)
{
    // The library's reset forgets, without freeing, the list of cookie files: clear it first. The
    // cookies received so far stay in the share.
    if (!handle)
        return;
    curl_easy_setopt(handle, CURLOPT_COOKIEFILE, nullptr);
    curl_easy_reset(handle);
}

// Applies the full set of options, which a reset has wiped, and so must follow each resetHandle().
// If a single option is refused the result is false and the callers send nothing.
bool curlHTTPuploader::prepareHandle(CURL* handle) const
{
    if (!handle || !server.enabled())
        return false;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(cookieJar).parent_path(), error))
        Current<ComputerInfo>::get().ensureUserFolders();
    // The jar is made private before the library first writes it (it keeps an existing file's mode).
    const int fd = ::open(cookieJar.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        (void)::fchmod(fd, S_IRUSR | S_IWUSR);
        ::close(fd);
    }
    const char* protocol = server.plainHttp() ? "http" : "https";
    // The first request may use plain http if the server is set up so, but a redirect is followed
    // to https alone.
    return (!cookieShare || curl_easy_setopt(handle, CURLOPT_SHARE, cookieShare) == CURLE_OK)
        && curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "") == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_COOKIEJAR, cookieJar.c_str()) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_AUTOREFERER, 1L) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocol) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, timing.connectSeconds) == CURLE_OK
        && trustOnly(handle, server.trustedCertificates)
        && curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, timing.stallBytesPerSecond) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, timing.stallSeconds) == CURLE_OK
        && curl_easy_setopt(handle, CURLOPT_TIMEOUT, timing.transferSeconds) == CURLE_OK;
}

// Sends one request and returns its body. An empty string stands for failure, so a reply with no
// body is read as one too. Without a form no post data is set. The handle must be freshly
// prepared, as it is left pointing at locals of this call.
std::string curlHTTPuploader::perform(CURL* handle, const char* file, void* form, bool needsConsent)
{
    // A header name with no value removes that header, so curl does not wait for a go-ahead before
    // sending a large form.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    ReplyBuffer reply;
    const std::string url = server.url(file);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    if (form)
        curl_easy_setopt(handle, CURLOPT_MIMEPOST, static_cast<curl_mime*>(form));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &curlWriteToStream);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);
    const bool done = transfer(handle, needsConsent) && !reply.tooLong;
    // The handle keeps the pointer to the list, so it is cleared before the list is freed.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return done ? std::move(reply.text) : std::string();
}

bool curlHTTPuploader::fetchRavazodure(CURL* handle)
{
    resetHandle(handle);
    if (!prepareHandle(handle))
        return true;
    const std::string text = perform(handle, FeedbackServer::kFeedFile, nullptr, false);
    if (text.empty())
        return false;
    // Parsing works on copies, so a feed that cannot be read leaves the stored status and unlocks
    // as they were.
    RavazodureStatus fetched = getRavazodureStatus();
    std::map<std::string, int32_t> fetchedUnlocks = getRavazodureUnlocks();
    if (!readFeed(text, fetched, fetchedUnlocks))
        return false;
    storeStatus(fetched, fetchedUnlocks);
    return true;
}

UploadResult curlHTTPuploader::postSessionStart(CURL* handle)
{
    resetHandle(handle);
    if (!consentNow() || !prepareHandle(handle))
        return UploadResult::NotSent;
    const std::unique_ptr<curl_mime, MimeDeleter> form(curl_mime_init(handle));
    addField(form.get(), "pid", machineIdText);
    addField(form.get(), "submit", "send");
    const std::string text = perform(handle, FeedbackServer::kSessionStartFile, form.get(), true);
    // An empty reply has two causes: if consent is gone the transfer was given up, which must not
    // end the worker as Failed would.
    if (text.empty())
        return consentNow() ? UploadResult::Failed : UploadResult::NotSent;
    return parseReply(text);
}

UploadResult curlHTTPuploader::uploadReplays(CURL* handle)
{
    resetHandle(handle);
    // Consent is read again here: a player who withdrew it since the wake sends nothing.
    if (!consentNow() || !prepareHandle(handle))
        return UploadResult::NotSent;
    ReplayBundle bundle;
    std::vector<ReplayFolder::Listed> listed;
    {
        const std::lock_guard<std::mutex> hold(wakeLock);
        if (!ReplayFolder::listForBundle(replayFolder, listed))
            return UploadResult::NotSent;
        // With no replays there is no request at all, and the worker treats the pass as done.
        if (listed.empty())
            return UploadResult::Success;
        const int64_t now = int64_t(std::time(nullptr));
        for (ReplayFolder::Listed& replay : listed) {
            bundle.add(replay.name, replay.bytes, now);
            // Frees each replay once it is in the bundle, so its bytes are not held through the
            // transfer; the paths are still needed for the removal below.
            replay.bytes = std::string();
        }
    }
    if (!bundle.finish())
        return UploadResult::NotSent;

    // The name is the time in seconds with three zeros added: 1700000000 gives
    // 1700000000000.tar.gz.
    const std::string partName = std::to_string(int64_t(std::time(nullptr)) * 1000) + ".tar.gz";
    const std::unique_ptr<curl_mime, MimeDeleter> form(curl_mime_init(handle));
    curl_mimepart* part = curl_mime_addpart(form.get());
    curl_mime_name(part, "replay");
    curl_mime_filename(part, partName.c_str());
    curl_mime_data(part, reinterpret_cast<const char*>(bundle.bytes().data()), bundle.bytes().size());
    addField(form.get(), "MAX_FILE_SIZE", "512000");
    addField(form.get(), "submit", "send");
    const std::string text = perform(handle, FeedbackServer::kReplayUploadFile, form.get(), true);
    if (text.empty())
        // A transfer given up because the player withdrew consent is no server failure: the
        // worker goes on, and the replays stay.
        return consentNow() ? UploadResult::Failed : UploadResult::NotSent;
    const UploadResult result = parseReply(text);
    // Files are deleted only after the server's reply has parsed as success; one still being
    // recorded is kept.
    if (result == UploadResult::Success)
        for (const ReplayFolder::Listed& replay : listed)
            if (!ReplayFolder::isRecording(replay.path)) {
                // A file that cannot be removed does not change the result.
                std::error_code ignored;
                std::filesystem::remove(replay.path, ignored);
            }
    return result;
}
