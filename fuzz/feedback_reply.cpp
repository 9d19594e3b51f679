// The feedback server's replies and news feed from arbitrary bytes: every input yields one of the
// five results, and a feed never leaves a total marked present without having read it.
#include "feedback/FeedbackReplies.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const UploadResult result = parseReply(text);
    if (int32_t(result) < 0 || int32_t(result) > int32_t(UploadResult::ServerDownLong))
        std::abort();
    RavazodureStatus status;
    std::map<std::string, int32_t> unlocks;
    const bool read = readFeed(text, status, unlocks);
    if (!read && (status.newDemo || !status.notice.empty() || status.ks.present || !unlocks.empty()))
        std::abort();
    return 0;
}
