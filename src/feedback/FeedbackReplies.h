#pragma once
// Readers of the feedback server's XML documents: the reply to a report or an upload, and the news
// feed. Pure functions over the received text, used on the worker thread; whatever the server
// sends, a missing element or attribute only makes a failed reply or leaves a value unchanged.

#include "feedback/FeedbackUploader.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The sentence shown when a new demo is announced with an empty notice.
inline constexpr const char* kDefaultDemoNotice = "A new demo of Kestrune is available at kestrune.example.org!";

// Reads a reply: "success" is Success; "error" with the reason "serv_down_short" or
// "serv_down_long" is ServerDownShort or ServerDownLong; anything else (no element, no "Stat", no
// "type", another type, another or no reason, text that is not XML) is Failed.
UploadResult parseReply(std::string_view text);

// Reads a news feed onto `status` and `unlocks`, which hold the values before it. Only what the
// feed gives changes; `unlocks` is replaced as a whole when the feed has "Unlocks". False when the
// text holds no element (nothing changed).
bool readFeed(std::string_view text, RavazodureStatus& status, std::map<std::string, int32_t>& unlocks);
