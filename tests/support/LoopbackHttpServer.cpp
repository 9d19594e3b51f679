#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Each part of a multipart body: its header block and its bytes.
std::vector<std::pair<std::string, std::string>> partsOf(const std::string& body, const std::string& type)
{
    std::vector<std::pair<std::string, std::string>> parts;
    const size_t at = type.find("boundary=");
    if (at == std::string::npos)
        return parts;
    const std::string boundary = "--" + type.substr(at + 9);
    size_t start = body.find(boundary);
    while (start != std::string::npos) {
        start += boundary.size();
        if (body.compare(start, 2, "--") == 0)
            break;
        start += 2; // CRLF
        const size_t headEnd = body.find("\r\n\r\n", start);
        const size_t next = body.find("\r\n" + boundary, start);
        if (headEnd == std::string::npos || next == std::string::npos)
            break;
        parts.emplace_back(body.substr(start, headEnd - start), body.substr(headEnd + 4, next - headEnd - 4));
        start = next + 2;
    }
    return parts;
}

std::string quoted(const std::string& head, const std::string& key)
{
    const size_t at = head.find(key + "=\"");
    if (at == std::string::npos)
        return {};
    const size_t from = at + key.size() + 2;
    return head.substr(from, head.find('"', from) - from);
}

} // namespace

std::map<std::string, std::string> LoopbackHttpServer::Request::formFields() const
{
    std::map<std::string, std::string> fields;
    const auto type = headers.find("content-type");
    if (type == headers.end())
        return fields;
    for (const auto& [head, bytes] : partsOf(body, type->second))
        fields[quoted(head, "name")] = bytes;
    return fields;
}

std::string LoopbackHttpServer::Request::formFileName(const std::string& field) const
{
    const auto type = headers.find("content-type");
    if (type == headers.end())
        return {};
    for (const auto& [head, bytes] : partsOf(body, type->second))
        if (quoted(head, "name") == field)
            return quoted(head, "filename");
    return {};
}

LoopbackHttpServer::LoopbackHttpServer()
{
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where {};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof where;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0
        || ::listen(listener, 8) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&where), &length) != 0)
        throw std::runtime_error("loopback server: no socket");
    port = ntohs(where.sin_port);
    thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stopping = true;
    thread.join();
    ::close(listener);
}

std::string LoopbackHttpServer::address() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

void LoopbackHttpServer::reply(const std::string& path, const std::string& body)
{
    const std::lock_guard<std::mutex> hold(lock);
    replies[path] = body;
    stalled.erase(path);
}

void LoopbackHttpServer::stall(const std::string& path)
{
    const std::lock_guard<std::mutex> hold(lock);
    stalled[path] = true;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    const std::lock_guard<std::mutex> hold(lock);
    return received;
}

bool LoopbackHttpServer::waitForRequests(size_t count, double seconds) const
{
    std::unique_lock<std::mutex> hold(lock);
    return arrived.wait_for(hold, std::chrono::duration<double>(seconds), [&] { return received.size() >= count; });
}

void LoopbackHttpServer::serve()
{
    while (!stopping) {
        pollfd wait {listener, POLLIN, 0};
        if (::poll(&wait, 1, 20) <= 0)
            continue;
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        handle(client);
        ::close(client);
    }
}

void LoopbackHttpServer::handle(int client)
{
    std::string data;
    Request request;
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    char chunk[65536];
    while (!stopping) {
        pollfd wait {client, POLLIN, 0};
        if (::poll(&wait, 1, 20) <= 0)
            continue;
        const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
        if (got <= 0)
            return;
        data.append(chunk, size_t(got));
        if (headEnd == std::string::npos) {
            headEnd = data.find("\r\n\r\n");
            if (headEnd == std::string::npos)
                continue;
            const std::string head = data.substr(0, headEnd);
            const size_t lineEnd = head.find("\r\n");
            const std::string first = head.substr(0, lineEnd);
            request.method = first.substr(0, first.find(' '));
            const size_t pathStart = first.find(' ') + 1;
            request.path = first.substr(pathStart, first.find(' ', pathStart) - pathStart);
            size_t at = lineEnd;
            while (at != std::string::npos && at < head.size()) {
                const size_t next = head.find("\r\n", at + 2);
                const std::string line
                    = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
                const size_t colon = line.find(':');
                if (colon != std::string::npos)
                    request.headers[lower(line.substr(0, colon))] = line.substr(line.find_first_not_of(' ', colon + 1));
                at = next;
            }
            const auto length = request.headers.find("content-length");
            wanted = length == request.headers.end() ? 0 : std::stoul(length->second);
        }
        if (data.size() - headEnd - 4 >= wanted)
            break;
    }
    if (stopping)
        return;
    request.body = data.substr(headEnd + 4, wanted);
    std::string body;
    bool found = false;
    bool hold = false;
    {
        const std::lock_guard<std::mutex> guard(lock);
        received.push_back(request);
        arrived.notify_all();
        hold = stalled.contains(request.path);
        const auto it = replies.find(request.path);
        found = it != replies.end();
        if (found)
            body = it->second;
    }
    if (hold) {
        while (!stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return;
    }
    const std::string reply = std::string(found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
        + "Content-Type: text/xml\r\nSet-Cookie: session=abc123; Path=/\r\nConnection: close\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n" + body;
    size_t sent = 0;
    while (sent < reply.size()) {
        const ssize_t put = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (put <= 0)
            return;
        sent += size_t(put);
    }
}
