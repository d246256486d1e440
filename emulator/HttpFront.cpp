#include "emulator/HttpFront.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadChunkBytes = 16 * 1024;
// Every connection may hold this much unanswered without counting against the shared budget below, so a flood
// of large bodies cannot crowd out the small requests the game sends.
constexpr std::size_t kFreeBytesPerConnection = 16 * 1024;
constexpr std::size_t kSharedBudgetBytes = std::size_t{64} << 20;
constexpr auto kSweepPeriod = std::chrono::milliseconds(50);
constexpr auto kWriteGraceWhileStopping = std::chrono::milliseconds(500);
// After a refusal the connection reads and drops what the client still sends for a moment before it closes, so
// that closing with unread bytes does not reset the connection before the client has read the refusal.
constexpr auto kLingerAfterRefusal = std::chrono::milliseconds(1000);
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

/// The router's request handling, without its own sockets and threads.
class Router final : public httplib::Server {
public:
    using httplib::Server::process_request;
};

const char* StatusText(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        case 501:
            return "Not Implemented";
        default:
            return "Service Unavailable";
    }
}

/// One end of a connection as the router reports it.
struct Endpoint {
    std::string ip;
    int port = 0;
};

void Describe(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int got = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                         : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (got != 0 || ::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof host, service,
                                  sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        return;
    }
    ip = host;
    port = std::atoi(service);
}

/// Sends all of `bytes` before `deadline`; false when the client does not take them in time or has gone.
bool SendAll(int fd, std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd writable{fd, POLLOUT, 0};
        if (::poll(&writable, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    }
    return true;
}

/// One whole request for the router to read, and its answer collected in `answer` to be sent in one piece.
class RequestStream final : public httplib::Stream {
public:
    RequestStream(int fd, const Endpoint& remote, const Endpoint& local, std::string_view request, bool continueSent,
                  std::string& answer)
        : fd(fd), remote(remote), local(local), request(request), continueSent(continueSent), answer(answer) {}

    bool is_readable() const override { return position < request.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* into, size_t size) override {
        const std::size_t count = std::min(size, request.size() - position);
        std::memcpy(into, request.data() + position, count);
        position += count;
        return static_cast<ssize_t>(count);
    }
    ssize_t write(const char* from, size_t size) override {
        // The front has already told the client to go on; the router would say it a second time.
        if (continueSent && std::string_view(from, size) == kContinue) {
            continueSent = false;
            return static_cast<ssize_t>(size);
        }
        answer.append(from, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = remote.ip;
        port = remote.port;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = local.ip;
        port = local.port;
    }
    socket_t socket() const override { return fd; }

private:
    const int fd;
    const Endpoint& remote;
    const Endpoint& local;
    const std::string_view request;
    bool continueSent;
    std::string& answer;
    std::size_t position = 0;
};

struct Connection {
    Connection(int fd, RequestFramer::Limits limits, Clock::time_point deadline)
        : fd(fd), framer(limits), deadline(deadline) {}

    const int fd;
    /// Held by the worker serving it; the sweeper only tries it, so a connection in hand is never timed out.
    std::mutex mutex;
    std::string received;  ///< from the start of the current request on
    RequestFramer framer;
    Clock::time_point deadline;
    bool continueSent = false;
    bool refused = false;     ///< answered with a refusal; now only draining until it closes
    std::size_t charged = 0;  ///< bytes of `received` counted against the shared budget
    Endpoint remote;          ///< looked up for the first request, kept for the others
    Endpoint local;
    std::string* replayed = nullptr;  ///< a replay's answers go here instead of back on the socket
};

}  // namespace

struct HttpFront::Impl {
    Settings settings;
    RefusalBody refusalBody;
    Router router;
    int listener = -1;
    int events = -1;
    int wake = -1;
    int boundPort = 0;
    std::vector<std::thread> workers;
    std::thread sweeper;
    std::atomic<bool> stopping{false};
    std::atomic<bool> listenerPaused{false};
    std::atomic<std::size_t> charged{0};
    std::mutex registryMutex;
    std::unordered_map<const Connection*, std::unique_ptr<Connection>> connections;
    std::mutex sweepMutex;
    std::condition_variable sweepWake;
    std::once_flag stopped;
    // What epoll reports for the two sockets that are not connections.
    const char listenerMark = 0;
    const char wakeMark = 0;

    Impl(Settings settings, RefusalBody refusalBody)
        : settings(std::move(settings)), refusalBody(std::move(refusalBody)) {}

    ~Impl() {
        for (const int fd : {listener, events, wake}) {
            if (fd >= 0) ::close(fd);
        }
    }

    std::size_t ReadCap() const {
        const RequestFramer::Limits& limits = settings.limits;
        return 2 * limits.maxHeadBytes + 2 * limits.maxBodyBytes + kReadChunkBytes;
    }

    void Arm(int fd, const void* mark, int operation) const {
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
        event.data.ptr = const_cast<void*>(mark);
        ::epoll_ctl(events, operation, fd, &event);
    }

    Clock::time_point WriteDeadline() const {
        return Clock::now() + (stopping ? kWriteGraceWhileStopping : settings.writeTimeout);
    }

    /// Sends to the client, in time or not at all; false when it did not take the bytes.
    bool Send(Connection& connection, std::string_view bytes) const {
        if (connection.replayed) {
            connection.replayed->append(bytes);
            return true;
        }
        return SendAll(connection.fd, bytes, WriteDeadline());
    }

    std::string Refusal(int status, std::string_view reason) const {
        const std::string body = refusalBody(status, reason);
        return fmt::format(
            "HTTP/1.1 {} {}\r\nContent-Type: application/json\r\nContent-Length: {}\r\nConnection: "
            "close\r\n\r\n{}",
            status, StatusText(status), body.size(), body);
    }

    void Work() {
        epoll_event event{};
        while (!stopping) {
            const int ready = ::epoll_wait(events, &event, 1, -1);
            if (ready < 0 && errno != EINTR) break;
            if (ready <= 0 || stopping || event.data.ptr == &wakeMark) continue;
            if (event.data.ptr == &listenerMark) {
                if (AcceptWaiting()) {
                    Arm(listener, &listenerMark, EPOLL_CTL_MOD);
                } else {
                    listenerPaused = true;  // out of descriptors: the sweeper tries again shortly
                }
                continue;
            }
            Serve(*static_cast<Connection*>(event.data.ptr));
        }
    }

    /// False when no descriptor was left for the next connection.
    bool AcceptWaiting() {
        for (int accepted = 0; accepted < 64; ++accepted) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return errno != EMFILE && errno != ENFILE;
            }
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            auto connection = std::make_unique<Connection>(fd, settings.limits, Clock::now() + settings.idleTimeout);
            const Connection* key = connection.get();
            // Held until armed, so that the worker that serves it first sees it whole.
            const std::lock_guard hold(connection->mutex);
            std::unique_lock registry(registryMutex);
            if (connections.size() >= static_cast<std::size_t>(settings.maxConnections)) {
                registry.unlock();
                SendAll(fd, Refusal(503, "The service has as many connections open as it takes."), Clock::now());
                ::close(fd);
                continue;
            }
            connections.emplace(key, std::move(connection));
            Arm(fd, key, EPOLL_CTL_ADD);
        }
        return true;
    }

    void Serve(Connection& connection) {
        std::unique_lock hold(connection.mutex);
        if (Exchange(connection) && !stopping) {
            // Armed while held: the client's next request may wake another worker the moment it is armed, and
            // that worker, which may close the connection and free it, waits until this one has let go of it.
            Arm(connection.fd, &connection, EPOLL_CTL_MOD);
            return;
        }
        Close(connection, hold);
    }

    /// Reads what the client sent and answers every request that is whole; false when the connection is done.
    bool Exchange(Connection& connection) {
        if (connection.refused) return Drain(connection);
        const bool wasWaiting = connection.received.empty();
        bool clientDone = false;
        if (!Receive(connection, clientDone)) return false;
        if (wasWaiting && !connection.received.empty()) {
            connection.deadline = Clock::now() + settings.requestTimeout;
        }
        while (!connection.received.empty()) {
            const RequestFramer::Outcome outcome = connection.framer.Examine(connection.received);
            if (outcome.verdict == RequestFramer::Verdict::Refused)
                return Refuse(connection, outcome.status, outcome.reason);
            if (outcome.verdict == RequestFramer::Verdict::NeedMore) {
                if (outcome.expectsContinue && !connection.continueSent) {
                    connection.continueSent = Send(connection, kContinue);
                }
                break;
            }
            const bool keep = Answer(connection, outcome.requestBytes);
            connection.received.erase(0, outcome.requestBytes);
            Charge(connection, 0);
            connection.framer.Reset();
            connection.continueSent = false;
            const auto wait = connection.received.empty() ? settings.idleTimeout : settings.requestTimeout;
            connection.deadline = Clock::now() + wait;
            if (!keep || stopping) return false;
        }
        return !clientDone;
    }

    /// Appends what the socket holds, up to what one request may take; false when the connection broke or
    /// the shared budget is spent.
    bool Receive(Connection& connection, bool& clientDone) {
        char chunk[kReadChunkBytes];
        while (connection.received.size() < ReadCap()) {
            const ssize_t got = ::recv(connection.fd, chunk, sizeof chunk, 0);
            if (got == 0) {
                clientDone = true;
                return true;
            }
            if (got < 0) {
                if (errno == EINTR) continue;
                return errno == EAGAIN || errno == EWOULDBLOCK;
            }
            if (!Charge(connection, static_cast<std::size_t>(got))) {
                return Refuse(connection, 503, "The service holds as much unanswered data as it takes.");
            }
            connection.received.append(chunk, static_cast<std::size_t>(got));
            if (static_cast<std::size_t>(got) < sizeof chunk) return true;
        }
        return true;
    }

    /// Answers `status`, stops reading requests and lets the connection linger; true while it is to stay open.
    bool Refuse(Connection& connection, int status, std::string_view reason) {
        if (!Send(connection, Refusal(status, reason))) return false;
        ::shutdown(connection.fd, SHUT_WR);
        connection.refused = true;
        connection.received.clear();
        Charge(connection, 0);
        connection.deadline = Clock::now() + kLingerAfterRefusal;
        return true;
    }

    /// Drops what a refused client still sends; false once it has stopped or its moment has passed.
    bool Drain(Connection& connection) {
        char chunk[kReadChunkBytes];
        while (Clock::now() < connection.deadline) {
            const ssize_t got = ::recv(connection.fd, chunk, sizeof chunk, 0);
            if (got > 0) continue;
            if (got < 0 && errno == EINTR) continue;
            return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
        return false;
    }

    /// Counts `received` plus `adding` bytes beyond the free allowance against the shared budget; false when
    /// that would pass it.
    bool Charge(Connection& connection, std::size_t adding) {
        const std::size_t held = connection.received.size() + adding;
        const std::size_t wanted = held > kFreeBytesPerConnection ? held - kFreeBytesPerConnection : 0;
        if (wanted <= connection.charged) {
            charged -= connection.charged - wanted;
            connection.charged = wanted;
            return true;
        }
        const std::size_t more = wanted - connection.charged;
        if (charged.fetch_add(more) + more > kSharedBudgetBytes) {
            charged -= more;
            return false;
        }
        connection.charged = wanted;
        return true;
    }

    /// Hands one whole request to the router and sends its answer; false when the connection is to close.
    bool Answer(Connection& connection, std::size_t requestBytes) {
        if (connection.remote.ip.empty()) {
            Describe(connection.fd, true, connection.remote.ip, connection.remote.port);
            Describe(connection.fd, false, connection.local.ip, connection.local.port);
        }
        std::string answer;
        RequestStream stream(connection.fd, connection.remote, connection.local,
                             std::string_view(connection.received).substr(0, requestBytes), connection.continueSent,
                             answer);
        bool clientClosing = false;
        const bool stopAfter = stopping;
        const bool handled = router.process_request(stream, stopAfter, clientClosing, nullptr);
        if (answer.empty() || !Send(connection, answer)) return false;
        return handled && !clientClosing;
    }

    void Close(Connection& connection, std::unique_lock<std::mutex>& hold) {
        std::unique_ptr<Connection> owned;
        {
            const std::lock_guard registry(registryMutex);
            const auto found = connections.find(&connection);
            if (found != connections.end()) {
                owned = std::move(found->second);
                connections.erase(found);
            }
        }
        charged -= connection.charged;
        connection.charged = 0;
        ::epoll_ctl(events, EPOLL_CTL_DEL, connection.fd, nullptr);
        ::close(connection.fd);
        hold.unlock();
    }

    /// Closes connections past their deadline by shutting them: their worker then sees the end and removes them.
    void Sweep() {
        std::unique_lock sleep(sweepMutex);
        while (!stopping) {
            sweepWake.wait_for(sleep, kSweepPeriod, [this] { return stopping.load(); });
            const Clock::time_point now = Clock::now();
            {
                const std::lock_guard registry(registryMutex);
                for (const auto& [key, connection] : connections) {
                    const std::unique_lock busy(connection->mutex, std::try_to_lock);
                    if (busy && now >= connection->deadline) ::shutdown(connection->fd, SHUT_RDWR);
                }
            }
            if (listenerPaused.exchange(false)) Arm(listener, &listenerMark, EPOLL_CTL_MOD);
        }
    }
};

std::string HttpFront::Replay(std::string_view bytes) {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return {};
    std::string answers;
    if (SendAll(ends[0], bytes, Clock::now() + impl->settings.writeTimeout)) {
        ::shutdown(ends[0], SHUT_WR);
        ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
        Connection connection(ends[1], impl->settings.limits, Clock::now() + impl->settings.idleTimeout);
        connection.replayed = &answers;
        const std::lock_guard hold(connection.mutex);
        while (impl->Exchange(connection)) {
        }
        impl->charged -= connection.charged;
    }
    ::close(ends[0]);
    ::close(ends[1]);
    return answers;
}

HttpFront::HttpFront(Settings settings, RefusalBody refusalBody)
    : impl(std::make_unique<Impl>(std::move(settings), std::move(refusalBody))) {}

HttpFront::~HttpFront() { Stop(); }

httplib::Server& HttpFront::routes() { return impl->router; }

int HttpFront::port() const { return impl->boundPort; }

Status HttpFront::Listen() {
    const Settings& settings = impl->settings;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(settings.port);
    if (const int failed = ::getaddrinfo(settings.host.c_str(), port.c_str(), &hints, &found); failed != 0) {
        return Fail(2, fmt::format("cannot listen on {}:{}: {}", settings.host, settings.port, ::gai_strerror(failed)));
    }
    int problem = 0;
    for (const addrinfo* address = found; address && impl->listener < 0; address = address->ai_next) {
        const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, address->ai_addr, address->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
            impl->listener = fd;
        } else {
            problem = errno;
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    if (impl->listener < 0) {
        return Fail(2, fmt::format("cannot listen on {}:{}: {}", settings.host, settings.port, std::strerror(problem)));
    }
    std::string ignored;
    Describe(impl->listener, false, ignored, impl->boundPort);
    impl->events = ::epoll_create1(EPOLL_CLOEXEC);
    impl->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (impl->events < 0 || impl->wake < 0)
        return Fail(2, fmt::format("cannot watch connections: {}", std::strerror(errno)));
    epoll_event wakeEvent{};
    wakeEvent.events = EPOLLIN;  // level-triggered: once written it wakes every worker
    wakeEvent.data.ptr = const_cast<char*>(&impl->wakeMark);
    ::epoll_ctl(impl->events, EPOLL_CTL_ADD, impl->wake, &wakeEvent);
    impl->Arm(impl->listener, &impl->listenerMark, EPOLL_CTL_ADD);
    for (int i = 0; i < std::max(1, settings.workers); ++i) impl->workers.emplace_back([this] { impl->Work(); });
    impl->sweeper = std::thread([this] { impl->Sweep(); });
    return {};
}

void HttpFront::Stop() {
    std::call_once(impl->stopped, [this] {
        impl->stopping = true;
        if (impl->wake >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(impl->wake, &one, sizeof one);
        }
        {
            const std::lock_guard sleep(impl->sweepMutex);
            impl->sweepWake.notify_all();
        }
        for (std::thread& worker : impl->workers) worker.join();
        if (impl->sweeper.joinable()) impl->sweeper.join();
        const std::lock_guard registry(impl->registryMutex);
        for (const auto& [key, connection] : impl->connections) ::close(connection->fd);
        impl->connections.clear();
    });
}
