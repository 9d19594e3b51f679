#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>

namespace {

// Header names are case-insensitive in HTTP, so they are stored in lower case and looked up that
// way. The unsigned char matters because tolower() is undefined for negative values.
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
    // The 9 skips "boundary=". Everything after it is the boundary, so it must be the last
    // parameter and unquoted.
    const std::string boundary = "--" + type.substr(at + 9);
    size_t start = body.find(boundary);
    while (start != std::string::npos) {
        start += boundary.size();
        // A boundary followed by "--" closes the body.
        if (body.compare(start, 2, "--") == 0)
            break;
        start += 2; // CRLF
        const size_t headEnd = body.find("\r\n\r\n", start);
        const size_t next = body.find("\r\n" + boundary, start);
        if (headEnd == std::string::npos || next == std::string::npos)
            break;
        // The CRLF before the next boundary belongs to the boundary, not to the part. In
        // "--XY␍␊H␍␊␍␊abc␍␊--XY--" headEnd is 7 and next is 14, so the bytes are 14 - 7 - 4 = 3
        // long, "abc", and the search goes on at 16, the next "--XY". A part with no boundary
        // after it is dropped.
        parts.emplace_back(body.substr(start, headEnd - start), body.substr(headEnd + 4, next - headEnd - 4));
        start = next + 2;
    }
    return parts;
}

// Takes the text between the quotes after the first `key="`. For `name="file"; filename="a.txt"`
// the key name gives file, since it stands before filename. Without the key the result is empty.
std::string quoted(const std::string& head, const std::string& key)
{
    const size_t at = head.find(key + "=\"");
    if (at == std::string::npos)
        return {};
    const size_t from = at + key.size() + 2;
    return head.substr(from, head.find('"', from) - from);
}

// The longest single wait on a socket, and so about how long a stop goes unnoticed there.
constexpr int kPollMillis = 20;

// Adds the extension `value` of kind `nid` to the self-signed `cert`.
void addExtension(X509* cert, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are the same certificate, as it signs itself. The key identifier "hash"
    // is computed from the subject's public key, so the key must be set before this is called.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension || X509_add_ext(cert, extension, -1) != 1)
        throw std::runtime_error("loopback server: no certificate extension");
    X509_EXTENSION_free(extension);
}

} // namespace

// The server's TLS context: a fresh P-256 key and a self-signed certificate for 127.0.0.1 that
// serves as its own root, so a client that trusts its PEM verifies the peer and the host for real.
struct LoopbackHttpServer::Tls
{
    SSL_CTX* context = nullptr;
    std::string pem;

    Tls()
    {
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        if (!key || !cert)
            throw std::runtime_error("loopback server: no key");
        // The version field counts from zero: 2 means X.509 v3, the version that has extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from an hour ago until a day from now, in seconds.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(
            name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equal to subject makes the certificate its own root; CA:TRUE below lets it act as
        // one.
        X509_set_issuer_name(cert, name);
        addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert, NID_subject_key_identifier, "hash");
        // A client that connects to an IP address checks it against an IP entry here, not a DNS
        // name.
        addExtension(cert, NID_subject_alt_name, "IP:127.0.0.1");
        // The signature covers the names, dates, key and extensions, so it comes after all of
        // them.
        if (X509_sign(cert, key, EVP_sha256()) <= 0)
            throw std::runtime_error("loopback server: certificate not signed");
        context = SSL_CTX_new(TLS_server_method());
        if (!context || SSL_CTX_use_certificate(context, cert) != 1 || SSL_CTX_use_PrivateKey(context, key) != 1)
            throw std::runtime_error("loopback server: no TLS context");
        BIO* out = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(out, cert);
        char* data = nullptr;
        // `data` points into the BIO's own memory, so the text is copied before the BIO is freed.
        const long length = BIO_get_mem_data(out, &data);
        pem.assign(data, size_t(length));
        BIO_free(out);
        // The TLS context holds its own references to the certificate and key; these calls give up
        // only the local ones.
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    ~Tls() { SSL_CTX_free(context); }
    Tls(const Tls&) = delete;
    Tls& operator=(const Tls&) = delete;
};

// One accepted connection, plain or TLS, on a non-blocking socket: every wait polls in short
// steps so that the server's stop is seen at once.
class LoopbackHttpServer::Channel
{
public:
    // Takes over the socket and closes it at the end. A null `tls` leaves `ssl` null, which is
    // what selects the plain path in each method.
    Channel(int socket, Tls* tls, const std::atomic<bool>& stopping)
        : fd(socket)
        , stop(stopping)
    {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        if (tls) {
            ssl = SSL_new(tls->context);
            SSL_set_fd(ssl, fd);
        }
    }
    ~Channel()
    {
        // SSL_set_fd() does not hand over the descriptor, so freeing the session leaves it open
        // for the close below. The shutdown is tried once, without waiting for the client's
        // answer.
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::close(fd);
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // The TLS handshake (nothing for a plain channel); false when the client gave up on it, as
    // one that does not trust the certificate does.
    bool open()
    {
        while (ssl && !stop) {
            // On a non-blocking socket the handshake takes several calls, each going on where the
            // last one had to wait.
            const int done = SSL_accept(ssl);
            if (done == 1)
                return true;
            if (!waitFor(SSL_get_error(ssl, done)))
                return false;
        }
        // A plain channel skips the loop and is open unless the server is stopping.
        return !stop;
    }

    // Some bytes into `out`: their count, 0 once the client closed, -1 on an error or the stop.
    ssize_t receive(char* out, size_t size)
    {
        while (!stop) {
            // The TLS path reads first and polls only when told to: decrypted bytes may already
            // lie in the session, where poll() can't see them.
            if (ssl) {
                const int got = SSL_read(ssl, out, int(size));
                if (got > 0)
                    return got;
                const int error = SSL_get_error(ssl, got);
                // Only a proper TLS close counts as the client closing; a connection that just
                // breaks off gives -1.
                if (error == SSL_ERROR_ZERO_RETURN)
                    return 0;
                if (!waitFor(error))
                    return -1;
                continue;
            }
            const ssize_t got = ::recv(fd, out, size, 0);
            if (got >= 0)
                return got;
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return -1;
            pollfd wait {fd, POLLIN, 0};
            ::poll(&wait, 1, kPollMillis);
        }
        return -1;
    }

    bool sendAll(const char* data, size_t size)
    {
        // `sent` moves only by what was really written. After a wait, SSL_write() is thus repeated
        // with the same pointer and length, as OpenSSL requires.
        size_t sent = 0;
        while (sent < size && !stop) {
            if (ssl) {
                const int put = SSL_write(ssl, data + sent, int(size - sent));
                if (put > 0)
                    sent += size_t(put);
                else if (!waitFor(SSL_get_error(ssl, put)))
                    return false;
                continue;
            }
            // MSG_NOSIGNAL turns a write to a closed connection into an error. TLS writes happen
            // inside OpenSSL without that flag and rely on the signal mask set in serve().
            const ssize_t put = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
            if (put > 0) {
                sent += size_t(put);
            } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                pollfd wait {fd, POLLOUT, 0};
                ::poll(&wait, 1, kPollMillis);
            } else {
                return false;
            }
        }
        // A stop in the middle gives false, like a failed write.
        return sent == size;
    }

private:
    // Waits a little for what the TLS call asked for; false when the error is not a wait.
    bool waitFor(int sslError)
    {
        if (sslError != SSL_ERROR_WANT_READ && sslError != SSL_ERROR_WANT_WRITE)
            return false;
        // The direction comes from the TLS error, not from the caller, because a read may have to
        // write first and the other way round. True means try again, even if the poll timed out.
        pollfd wait {fd, short(sslError == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
        ::poll(&wait, 1, kPollMillis);
        return true;
    }

    int fd;
    SSL* ssl = nullptr;
    const std::atomic<bool>& stop;
};

std::map<std::string, std::string> LoopbackHttpServer::Request::formFields() const
{
    std::map<std::string, std::string> fields;
    const auto type = headers.find("content-type");
    if (type == headers.end())
        return fields;
    // When a field name occurs twice the last part wins, while formFileName() takes the first.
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

LoopbackHttpServer::LoopbackHttpServer(Transport transport)
{
    if (transport == Transport::Tls)
        tls = std::make_unique<Tls>();
    // The port in `where` stays 0, so the system picks a free one and getsockname() tells which.
    // Servers in parallel tests therefore don't collide.
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in where {};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof where;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0
        || ::listen(listener, 8) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&where), &length) != 0)
        throw std::runtime_error("loopback server: no socket");
    port = ntohs(where.sin_port);
    // Started last, because serve() uses the listener and the TLS context at once.
    thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The flag must be set before the join, or serve() would never return. The listener is closed
    // only once no thread polls it.
    stopping = true;
    thread.join();
    ::close(listener);
}

std::string LoopbackHttpServer::address() const
{
    return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port) + "/";
}

std::string LoopbackHttpServer::certificatePem() const { return tls ? tls->pem : std::string(); }

void LoopbackHttpServer::reply(const std::string& path, const std::string& body)
{
    const std::lock_guard<std::mutex> hold(lock);
    replies[path] = body;
    // A new reply ends an earlier stall or trickle of the path.
    stalled.erase(path);
    trickled.erase(path);
}

void LoopbackHttpServer::stall(const std::string& path)
{
    const std::lock_guard<std::mutex> hold(lock);
    // A body set earlier stays stored but is not sent, since handle() looks at the stall first;
    // reply() or trickle() lifts it.
    stalled[path] = true;
}

void LoopbackHttpServer::trickle(const std::string& path, const std::string& body, int bytesPerSecond)
{
    const std::lock_guard<std::mutex> hold(lock);
    replies[path] = body;
    stalled.erase(path);
    // At least 1, because handle() divides by the rate and takes 0 to mean no trickling.
    trickled[path] = std::max(bytesPerSecond, 1);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    const std::lock_guard<std::mutex> hold(lock);
    // The caller gets a copy, so the server can go on recording while the test reads it.
    return received;
}

bool LoopbackHttpServer::waitForRequests(size_t count, double seconds) const
{
    std::unique_lock<std::mutex> hold(lock);
    // The wait gives up `lock` while it sleeps, so handle() can record. The result is whether
    // enough requests are there, also when the time runs out.
    return arrived.wait_for(hold, std::chrono::duration<double>(seconds), [&] { return received.size() >= count; });
}

void LoopbackHttpServer::serve()
{
    // A TLS write to a client that hung up raises SIGPIPE, which would end the test run: blocked on
    // this thread, the write fails with EPIPE instead.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    while (!stopping) {
        pollfd wait {listener, POLLIN, 0};
        // The timeout brings the loop back to `stopping` even when no client comes.
        if (::poll(&wait, 1, kPollMillis) <= 0)
            continue;
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // Lives for one turn of the loop, so the connection is closed before the next client is
        // accepted.
        Channel channel(client, tls.get(), stopping);
        if (channel.open())
            handle(channel);
        // SSL_get_error() also looks at this thread's error queue, so what this client's handshake
        // or transfer left there could be taken for an error of the next one.
        ERR_clear_error();
    }
}

void LoopbackHttpServer::handle(Channel& client)
{
    std::string data;
    Request request;
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    char chunk[65536];
    while (!stopping) {
        const ssize_t got = client.receive(chunk, sizeof chunk);
        if (got <= 0)
            return;
        data.append(chunk, size_t(got));
        if (headEnd == std::string::npos) {
            // Searches all the data so far, so a blank line split over two receives is still
            // found.
            headEnd = data.find("\r\n\r\n");
            if (headEnd == std::string::npos)
                continue;
            const std::string head = data.substr(0, headEnd);
            const size_t lineEnd = head.find("\r\n");
            const std::string first = head.substr(0, lineEnd);
            // "POST /up HTTP/1.1" gives the method POST; the path starts at 5 and ends before the
            // space at 8, "/up". A query string stays part of the path, which has to match the one
            // given to reply() exactly.
            request.method = first.substr(0, first.find(' '));
            const size_t pathStart = first.find(' ') + 1;
            request.path = first.substr(pathStart, first.find(' ', pathStart) - pathStart);
            // `at` stands on the CRLF before a header line, hence the + 2. The last line has no
            // CRLF after it in `head`, so `next` becomes npos and ends the loop. A repeated header
            // keeps its last value.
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
            // Without a Content-Length the body counts as empty.
            wanted = length == request.headers.end() ? 0 : std::stoul(length->second);
        }
        // The 4 is the blank line's CRLF CRLF, which belongs to neither headers nor body.
        if (data.size() - headEnd - 4 >= wanted)
            break;
    }
    if (stopping)
        return;
    request.body = data.substr(headEnd + 4, wanted);
    std::string body;
    bool found = false;
    bool hold = false;
    int rate = 0;
    {
        // One lock covers recording and looking up, and it is let go before anything is sent, so a
        // slow client doesn't block the test's calls. As the request is recorded before its
        // answer, a client that has its answer finds the request in requests().
        const std::lock_guard<std::mutex> guard(lock);
        received.push_back(request);
        arrived.notify_all();
        hold = stalled.contains(request.path);
        if (const auto slow = trickled.find(request.path); slow != trickled.end())
            rate = slow->second;
        const auto it = replies.find(request.path);
        found = it != replies.end();
        if (found)
            body = it->second;
    }
    if (hold) {
        // Held until the client gives up on it (or the server stops); then the next one is served.
        char byte = 0;
        while (client.receive(&byte, 1) > 0) { }
        return;
    }
    // A path with no reply gets a 404 with an empty body.
    const std::string head = std::string(found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
        + "Content-Type: text/xml\r\nSet-Cookie: session=abc123; Path=/\r\nConnection: close\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n\r\n";
    // The joined string is a temporary that lives until sendAll() has returned.
    if (rate == 0) {
        (void)client.sendAll((head + body).data(), head.size() + body.size());
        return;
    }
    // The head goes out at full speed; only the body trickles.
    if (!client.sendAll(head.data(), head.size()))
        return;
    for (const char byte : body) {
        // The pause for each byte is split into naps of 10 ms so that a stop is noticed. At 20
        // bytes a second it is 1000 / 20 = 50 ms, five naps, and a body of 40 bytes takes about
        // two seconds.
        for (int waited = 0; waited < 1000 / rate && !stopping; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (stopping || !client.sendAll(&byte, 1))
            return;
    }
}
