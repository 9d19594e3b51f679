#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of code that talks to a web server: it serves one
// connection at a time on its own thread, records every request (method, path, headers, body) and
// answers each path with the reply set for it, or holds the connection without a word (a stalled
// server). Requests are read with their Content-Length body; every reply closes the connection.

#include <atomic>
#include <condition_variable>
#include <map>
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

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // "http://127.0.0.1:<port>/"
    std::string address() const;
    // The body sent for requests whose path is `path` (status 200); other paths get 404.
    void reply(const std::string& path, const std::string& body);
    // Requests whose path is `path` are read and then never answered.
    void stall(const std::string& path);

    std::vector<Request> requests() const;
    // Waits up to `seconds` until `count` requests have arrived; false on time-out.
    bool waitForRequests(size_t count, double seconds = 10.0) const;

private:
    void serve();
    void handle(int client);

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping {false};
    mutable std::mutex lock;
    mutable std::condition_variable arrived;
    std::map<std::string, std::string> replies;
    std::map<std::string, bool> stalled;
    std::vector<Request> received;
    std::thread thread;
};
