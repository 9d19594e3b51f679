#pragma once
// The feedback uploader: a worker thread that uploads replays and reports the start of play.
// gFeedbackUploader is empty until the title screen starts one; the game thread only wakes it.
// Minimal form: the interface the input managers and shut-down call; the HTTP uploader comes with
// the feedback code.

#include <memory>

class FTPUploader
{
public:
    virtual ~FTPUploader() = default;
    // Lets the worker look for new uploads; the path is not used.
    virtual void wake(const char* path) = 0;
    // Tells the worker to stop and waits for it.
    virtual void finish() = 0;
};

extern std::unique_ptr<FTPUploader> gFeedbackUploader;

// Stops the uploader's worker thread when it runs and releases the HTTP library; it does not
// delete the uploader.
void finishFeedbackUploader();
