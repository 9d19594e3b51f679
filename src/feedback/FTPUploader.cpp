#include "feedback/FTPUploader.h"

std::unique_ptr<FTPUploader> gFeedbackUploader;

void finishFeedbackUploader()
{
    if (gFeedbackUploader)
        gFeedbackUploader->finish();
}
