#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <string>
#include <string_view>

/// A bare TCP connection to a local service, for what no well-behaved client sends: half a request, a byte at a
/// time, endless chunks.
class RawConnection {
public:
    explicit RawConnection(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~RawConnection() {
        if (fd >= 0) ::close(fd);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd >= 0; }

    /// False once the service has closed its end (or reset it).
    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    /// Whether the service has sent something (or closed) within `timeout`.
    bool Answered(std::chrono::milliseconds timeout) const {
        pollfd readable{fd, POLLIN, 0};
        return ::poll(&readable, 1, static_cast<int>(timeout.count())) == 1;
    }

    /// What the service sends until `answers` final answers (past any "100 Continue") have arrived whole, it closes
    /// the connection, or `timeout` passes: a loaded machine may take long to answer, but a test need not wait on.
    std::string ReceiveAnswers(std::size_t answers, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::string text;
        char buffer[4096];
        while (CompleteAnswers(text) < answers) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !Answered(left)) break;
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

    /// True when the service closes the connection within `timeout` (it reads the end, or a reset).
    bool ClosedWithin(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        char buffer[4096];
        while (std::chrono::steady_clock::now() < deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (!Answered(left)) return false;
            if (::recv(fd, buffer, sizeof buffer, 0) <= 0) return true;
        }
        return false;
    }

private:
    /// How many final answers `text` holds whole; the service frames every answer by its Content-Length.
    static std::size_t CompleteAnswers(std::string_view text) {
        std::size_t count = 0;
        for (;;) {
            const std::size_t headEnd = text.find("\r\n\r\n");
            if (headEnd == std::string_view::npos) return count;
            std::string head(text.substr(0, headEnd + 2));
            std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
            std::size_t length = 0;
            constexpr std::string_view kLength = "\r\ncontent-length:";
            if (const std::size_t at = head.find(kLength); at != std::string::npos) {
                const char* digits = head.c_str() + at + kLength.size();
                while (*digits == ' ') ++digits;
                std::from_chars(digits, head.c_str() + head.size(), length);
            }
            const std::size_t end = headEnd + 4 + length;
            if (text.size() < end) return count;
            if (!text.starts_with("HTTP/1.1 1")) ++count;
            text.remove_prefix(end);
        }
    }

    int fd = -1;
};
