#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

/// Finds where one HTTP/1.1 request ends in the bytes a connection has received so far, so that no thread waits on
/// a client that sends slowly: the head up to its blank line, then a body of Content-Length bytes or of chunks.
/// Refuses, with the status to answer, what the service never takes: a head or a body past its limit however the
/// body is sent, and framing that does not parse. Picks up where it stopped, so a request trickling in byte by byte
/// is looked at once overall, not once per byte.
class RequestFramer {
public:
    struct Limits {
        std::size_t maxHeadBytes = 16 * 1024;    ///< request line and headers, or a chunked body's trailer
        std::size_t maxBodyBytes = 1024 * 1024;  ///< the body as the handler sees it (chunks decoded)
    };

    enum class Verdict : std::uint8_t {
        NeedMore,  ///< the request is not whole yet
        Whole,     ///< the first `requestBytes` bytes are one request
        Refused,   ///< answer `status` and close the connection
    };

    struct Outcome {
        Verdict verdict = Verdict::NeedMore;
        std::size_t requestBytes = 0;  ///< Whole: the length of the request, head and body
        int status = 0;                ///< Refused: 400, 413, 431 or 501
        std::string_view reason;       ///< Refused: why, for the answer's message
        /// NeedMore: the head is whole and asks to hear "100 Continue" before it sends its body.
        bool expectsContinue = false;
    };

    explicit RequestFramer(Limits limits) : limits(limits) {}

    /// Looks at everything received for the current request (it starts at received[0]); call again with more.
    Outcome Examine(std::string_view received);
    /// Starts over for the request that follows a whole one.
    void Reset();
    /// True once a byte of the current request has been seen.
    bool Started() const { return started; }

private:
    enum class Stage : std::uint8_t { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };

    Outcome Refuse(int status, std::string_view reason);
    Outcome ReadHeaderLine(std::string_view line);
    Outcome EndOfHead();

    Limits limits;
    Stage stage = Stage::Head;
    bool started = false;
    std::size_t scanned = 0;    ///< bytes already looked at
    std::size_t lineStart = 0;  ///< where the line being scanned starts
    bool sawRequestLine = false;
    bool chunked = false;
    bool sawTransferEncoding = false;
    bool sawContentLength = false;
    bool expectsContinue = false;
    std::uint64_t contentLength = 0;
    std::uint64_t chunkLeft = 0;  ///< bytes of the current chunk still to come
    std::uint64_t bodyBytes = 0;  ///< decoded so far
    std::size_t trailerStart = 0;
    std::size_t bodyStart = 0;
};
