/*
 * Builds the checked base address that request URLs are made from. fromSettings reads the setting
 * file, hands its first line to fromAddress and takes the certificate path from the second.
 * fromAddress lets libcurl split the address, refuses what is not allowed and puts the base
 * together again from the parts. Each refusal returns a server with an empty base, which enabled()
 * reports as off.
 */
#include "feedback/FeedbackServer.h"

#include "core/ComputerInfo.h"
#include "core/FileUtil.h"
#include "core/Log.h"

#include <curl/curl.h>

#include <memory>

namespace {

struct UrlDeleter
{
    // These deleters let unique_ptr release libcurl's objects on every return path.
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct TextDeleter
{
    void operator()(char* text) const { curl_free(text); }
};

std::string urlPart(CURLU* url, CURLUPart part)
{
    char* raw = nullptr;
    // An absent part and a failed read both give an empty string, so callers can test for a part
    // with empty().
    if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || !raw)
        return {};
    const std::unique_ptr<char, TextDeleter> hold(raw);
    return raw;
}

bool isLoopbackHost(const std::string& host)
{
    // The digits-and-dots test keeps out names that merely begin like a loopback address, such as
    // "127.example.org".
    return host == "localhost" || host == "[::1]" || host == "::1"
        || (host.starts_with("127.") && host.find_first_not_of("0123456789.") == std::string::npos);
}

std::string trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

FeedbackServer FeedbackServer::fromAddress(std::string_view address, std::string& refusal)
{
    refusal.clear();
    FeedbackServer server;
    const std::string text = trimmed(address);
    if (text.empty())
        return server;
    const std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    // Without flags libcurl does not guess a scheme, so "host/path" is refused here.
    if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        refusal = "not a URL";
        return server;
    }
    const std::string scheme = urlPart(url.get(), CURLUPART_SCHEME);
    const std::string host = urlPart(url.get(), CURLUPART_HOST);
    if (!urlPart(url.get(), CURLUPART_USER).empty() || !urlPart(url.get(), CURLUPART_QUERY).empty()
        || !urlPart(url.get(), CURLUPART_FRAGMENT).empty()) {
        refusal = "a user name, query or fragment has no place in the server address";
        return server;
    }
    // This comes before the general scheme check so that plain http to another host gets its own
    // reason.
    if (scheme == "http" && !isLoopbackHost(host)) {
        refusal = "plain http is only allowed to this machine; use https";
        return server;
    }
    if (scheme != "http" && scheme != "https") {
        refusal = "only https addresses are allowed";
        return server;
    }
    std::string path = urlPart(url.get(), CURLUPART_PATH);
    if (!path.ends_with('/'))
        path += '/';
    const std::string port = urlPart(url.get(), CURLUPART_PORT);
    server.base = scheme + "://" + host + (port.empty() ? "" : ":" + port) + path;
    return server;
}

FeedbackServer FeedbackServer::fromSettings()
{
    const wxFileName file(Current<ComputerInfo>::get().productFolder().GetPath(), kSettingFileName);
    const std::string path = file.GetFullPath().utf8_string();
    if (!pathExists(path))
        return {};
    const std::optional<Bytes> bytes = readWholeFile(path, kMaxSettingBytes);
    if (!bytes)
        return {};
    // The views point into bytes, which therefore has to outlive them.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    const size_t firstEnd = text.find('\n');
    const std::string_view second = firstEnd == std::string_view::npos ? std::string_view() : text.substr(firstEnd + 1);
    std::string refusal;
    FeedbackServer server = fromAddress(text.substr(0, firstEnd), refusal);
    if (!refusal.empty())
        logWarning(
            std::string(kSettingFileName) + ": feedback server address refused (" + refusal + "); nothing is sent");
    // Later lines are ignored. trimmed also removes the carriage return of a Windows line ending.
    if (server.enabled())
        server.trustedCertificates = trimmed(second.substr(0, second.find('\n')));
    return server;
}
