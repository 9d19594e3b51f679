#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of code that talks to a web server: it serves one
// connection at a time on its own thread, records every request (method, path, headers, body) and
// answers each path with the reply set for it, holds the connection without a word (a stalled
// server) or sends the reply a few bytes a second (a trickling one). Requests are read with their
// Content-Length body; every reply closes the connection. Made with Transport::Tls it speaks HTTPS
// with a self-signed certificate for 127.0.0.1 made when it starts, which no client trusts unless
// it is handed certificatePem().

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer
{
public:
    struct Request
    {
        std::string method;
        std::string path;
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;

        // The parts of a multipart form body by field name: the part's bytes, and its file name.
        std::map<std::string, std::string> formFields() const;
        std::string formFileName(const std::string& field) const;
    };

    enum class Transport
    {
        Plain,
        Tls,
    };

    explicit LoopbackHttpServer(Transport transport = Transport::Plain);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // "http://127.0.0.1:<port>/", or "https://..." for a TLS server.
    std::string address() const;
    // The TLS server's certificate in PEM form (empty for a plain one).
    std::string certificatePem() const;
    // The body sent for requests whose path is `path` (status 200); other paths get 404.
    void reply(const std::string& path, const std::string& body);
    // Requests whose path is `path` are read and then never answered (until the client hangs up).
    void stall(const std::string& path);
    // Requests whose path is `path` get the head of a 200 reply at once and then `body` one byte
    // at a time, `bytesPerSecond` bytes a second.
    void trickle(const std::string& path, const std::string& body, int bytesPerSecond);

    std::vector<Request> requests() const;
    // Waits up to `seconds` until `count` requests have arrived; false on time-out.
    bool waitForRequests(size_t count, double seconds = 10.0) const;

    struct Tls;
    class Channel;

private:
    void serve();
    void handle(Channel& client);

    std::unique_ptr<Tls> tls;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping {false};
    mutable std::mutex lock;
    mutable std::condition_variable arrived;
    std::map<std::string, std::string> replies;
    std::map<std::string, bool> stalled;
    std::map<std::string, int> trickled; // bytes a second
    std::vector<Request> received;
    std::thread thread;
};
