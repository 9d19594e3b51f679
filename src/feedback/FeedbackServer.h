#pragma once
// Where the feedback server is and how requests to it may go. The address is a setting: the first
// line of "FeedbackServer.txt" in the product folder; when it is missing or empty the uploader
// makes no request at all. Requests go over HTTPS with the peer's certificate and host name
// checked against the system's CA store, or against the certificate file the setting's second
// line names (a private server's own root) in its place; a plain "http://" address is only taken
// for the loopback interface (a server on this machine, as the tests start).

#include <cstddef>
#include <string>
#include <string_view>

struct FeedbackServer
{
    static constexpr const char* kSettingFileName = "FeedbackServer.txt";
    // The setting is two short lines; a larger file is not read.
    static constexpr size_t kMaxSettingBytes = 65536;
    // The folder on the server that holds the three requests.
    static constexpr const char* kFolder = "kestrune/feedback/";
    static constexpr const char* kFeedFile = "ravazodure.xml";
    static constexpr const char* kSessionStartFile = "sstart.php";
    static constexpr const char* kReplayUploadFile = "replayup.php";

    // The checked base address ("https://host/" or "http://127.0.0.1:port/"), empty for no network.
    std::string base;
    // A PEM file of the certificates the server is checked against instead of the system's store;
    // empty for the system's store. Verification itself is never switched off.
    std::string trustedCertificates;

    // Takes `address` when it is allowed; otherwise keeps no address and says why in `refusal`
    // (empty when the address was empty or taken).
    static FeedbackServer fromAddress(std::string_view address, std::string& refusal);
    // The address of the settings file (empty without one); a refused address is logged.
    static FeedbackServer fromSettings();

    bool enabled() const { return !base.empty(); }
    // The complete URL of one of the three request files.
    std::string url(const char* file) const { return base + kFolder + file; }
    // True when the base address is plain HTTP (only ever a loopback address).
    bool plainHttp() const { return base.starts_with("http://"); }
};
