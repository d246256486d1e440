/*
 * Walks the received bytes through stages, from the head to either a counted body or chunks and a
 * trailer, and decides where the request ends. Examine drives the loop: it moves through the
 * stages while bytes last and returns when more are needed or the verdict is known. Its position
 * is kept as offsets from received[0], so each call must pass the same bytes again with the new
 * ones appended; the buffer itself may move. After a whole or refused request the framer is
 * finished until Reset.
 */
#include "emulator/RequestFramer.h"

#include <algorithm>
#include <limits>

namespace {

// A chunk's size line is a few hex digits and perhaps an extension; anything longer is not a client of ours.
constexpr std::size_t kMaxChunkLineBytes = 1024;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/// Digits only; saturates instead of wrapping, so a huge length still reads as too large.
bool ReadLength(std::string_view digits, std::uint64_t& length) {
    if (digits.empty()) return false;
    length = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') return false;
        // Once the value passes a sixteenth of the 64-bit range it stays put; up to there, ten
        // times the value plus a digit cannot overflow.
        length = length > std::numeric_limits<std::uint64_t>::max() / 16 ? length : length * 10 + (digit - '0');
    }
    return true;
}

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

}  // namespace

RequestFramer::Outcome RequestFramer::Refuse(int status, std::string_view reason) {
    // Done makes the refusal final: further bytes are not parsed.
    stage = Stage::Done;
    return Outcome{Verdict::Refused, 0, status, reason, false};
}

// The limits carry over; everything else returns to its defaults.
void RequestFramer::Reset() { *this = RequestFramer(limits); }

// NeedMore, the default outcome, means here that the line was accepted.
RequestFramer::Outcome RequestFramer::ReadHeaderLine(std::string_view line) {
    // A header ends in CRLF; one that does not would be skipped by the router while this framer counted it.
    if (!line.ends_with("\r\n")) return Refuse(400, "a header line does not end in CRLF");
    line.remove_suffix(2);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return Refuse(400, "a header line has no name");
    const std::string_view name = line.substr(0, colon);
    // This refuses "Content-Length : 5", which would otherwise pass as an unknown header and leave
    // the body uncounted.
    if (name.find_first_of(" \t") != std::string_view::npos) return Refuse(400, "a header name holds a blank");
    const std::string_view value = Trimmed(line.substr(colon + 1));
    if (SameIgnoringCase(name, "Content-Length")) {
        // A repeat is refused even when both values agree.
        if (sawContentLength) return Refuse(400, "two Content-Length headers");
        sawContentLength = true;
        if (!ReadLength(value, contentLength)) return Refuse(400, "Content-Length is not a number");
    } else if (SameIgnoringCase(name, "Transfer-Encoding")) {
        if (sawTransferEncoding) return Refuse(400, "two Transfer-Encoding headers");
        sawTransferEncoding = true;
        // The whole value must match, so "gzip, chunked" gets 501 too.
        if (!SameIgnoringCase(value, "chunked")) return Refuse(501, "the only transfer coding taken is chunked");
        chunked = true;
    } else if (SameIgnoringCase(name, "Expect") && SameIgnoringCase(value, "100-continue")) {
        expectsContinue = true;
    }
    return {};
}

RequestFramer::Outcome RequestFramer::EndOfHead() {
    // The two could place the end of the body differently.
    if (chunked && sawContentLength) return Refuse(400, "both Content-Length and chunks");
    bodyStart = scanned;
    if (chunked) {
        stage = Stage::ChunkSize;
    } else if (contentLength > limits.maxBodyBytes) {
        return Refuse(413, "the body is larger than the service takes");
    } else if (contentLength == 0) {
        // A missing Content-Length counts as zero, so such a request ends with its head.
        stage = Stage::Done;
        return Outcome{Verdict::Whole, scanned, 0, {}, false};
    } else {
        stage = Stage::Body;
    }
    return {};
}

RequestFramer::Outcome RequestFramer::Examine(std::string_view received) {
    if (!received.empty()) started = true;
    for (;;) {
        switch (stage) {
            case Stage::Head: {
                const std::size_t newline = received.find('\n', scanned);
                // Without a newline, scanned goes to the end so that the next call searches only
                // new bytes, while lineStart stays and the line is later cut out whole.
                scanned = newline == std::string_view::npos ? received.size() : newline + 1;
                // Also checked on an unfinished line, so a head without newlines cannot grow past
                // the limit unnoticed.
                if (scanned > limits.maxHeadBytes) return Refuse(431, "the request's head is too large");
                if (newline == std::string_view::npos) return {};
                const std::string_view line = received.substr(lineStart, scanned - lineStart);
                lineStart = scanned;
                if (!sawRequestLine) {
                    sawRequestLine = true;
                    if (line == "\r\n" || line == "\n") return Refuse(400, "no request line");
                } else if (line == "\r\n") {
                    // NeedMore from EndOfHead means that a body follows; the loop goes on with any
                    // body bytes already here.
                    if (const Outcome end = EndOfHead(); end.verdict != Verdict::NeedMore) return end;
                } else if (const Outcome header = ReadHeaderLine(line); header.verdict != Verdict::NeedMore) {
                    return header;
                }
                continue;
            }
            case Stage::Body:
                if (received.size() - bodyStart < contentLength) {
                    scanned = received.size();
                    return Outcome{Verdict::NeedMore, 0, 0, {}, expectsContinue};
                }
                stage = Stage::Done;
                // Bytes beyond this length belong to whatever follows the request and are not
                // looked at.
                return Outcome{Verdict::Whole, bodyStart + static_cast<std::size_t>(contentLength), 0, {}, false};
            case Stage::ChunkSize: {
                const std::size_t newline = received.find('\n', scanned);
                scanned = newline == std::string_view::npos ? received.size() : newline + 1;
                if (scanned - lineStart > kMaxChunkLineBytes) return Refuse(400, "a chunk's size line is too long");
                // Framing bytes count too, so that a body of one-byte chunks cannot pass its limit many times over.
                if (scanned - bodyStart > 2 * limits.maxBodyBytes + limits.maxHeadBytes) {
                    // With the default limits this is reached past 2113536 raw bytes. A one-byte
                    // chunk takes six of them ("1", CRLF, the byte, CRLF), so about 352000 such
                    // chunks reach it, well before they add up to 1048576 bytes of body.
                    return Refuse(413, "the body is larger than the service takes");
                }
                if (newline == std::string_view::npos) return Outcome{Verdict::NeedMore, 0, 0, {}, expectsContinue};
                std::string_view line = received.substr(lineStart, scanned - lineStart);
                lineStart = scanned;
                if (!line.ends_with("\r\n")) return Refuse(400, "a chunk's size line does not end in CRLF");
                line.remove_suffix(2);
                std::uint64_t size = 0;
                std::size_t digits = 0;
                for (; digits < line.size() && HexValue(line[digits]) >= 0; ++digits) {
                    // "1a" gives 1, then 1 * 16 + 10 = 26. The limit is checked at each digit, so
                    // a long number is refused early instead of growing until it wraps.
                    size = size * 16 + static_cast<std::uint64_t>(HexValue(line[digits]));
                    if (size > limits.maxBodyBytes) return Refuse(413, "the body is larger than the service takes");
                }
                const std::string_view rest = line.substr(digits);
                // What follows the digits may be an extension, which is skipped; "5g" is refused.
                if (digits == 0 || !(rest.empty() || rest[0] == ';' || rest[0] == ' ' || rest[0] == '\t')) {
                    return Refuse(400, "a chunk's size is not a hex number");
                }
                bodyBytes += size;
                // Each chunk is within the limit by itself; the sum must be as well.
                if (bodyBytes > limits.maxBodyBytes) return Refuse(413, "the body is larger than the service takes");
                chunkLeft = size;
                // Size zero marks the last chunk. The trailer's own limit is counted from
                // trailerStart.
                stage = size == 0 ? Stage::Trailer : Stage::ChunkData;
                trailerStart = scanned;
                continue;
            }
            case Stage::ChunkData: {
                // With 10 bytes due and 4 received, all 4 are taken and a chunkLeft of 6 carries
                // over to the next call.
                const std::uint64_t take = std::min<std::uint64_t>(chunkLeft, received.size() - scanned);
                scanned += static_cast<std::size_t>(take);
                chunkLeft -= take;
                if (chunkLeft > 0) return Outcome{Verdict::NeedMore, 0, 0, {}, expectsContinue};
                stage = Stage::ChunkEnd;
                continue;
            }
            case Stage::ChunkEnd:
                // Waits for both bytes, since comparing a lone CR would refuse a chunk that is
                // merely incomplete.
                if (received.size() - scanned < 2) return Outcome{Verdict::NeedMore, 0, 0, {}, expectsContinue};
                if (received.substr(scanned, 2) != "\r\n") return Refuse(400, "a chunk does not end in CRLF");
                scanned += 2;
                lineStart = scanned;
                stage = Stage::ChunkSize;
                continue;
            case Stage::Trailer: {
                const std::size_t newline = received.find('\n', scanned);
                scanned = newline == std::string_view::npos ? received.size() : newline + 1;
                if (scanned - trailerStart > limits.maxHeadBytes) return Refuse(431, "the body's trailer is too large");
                if (newline == std::string_view::npos) return {};
                const std::string_view line = received.substr(lineStart, scanned - lineStart);
                lineStart = scanned;
                if (line != "\r\n") continue;  // a trailer field, which nothing here reads
                // Without trailer fields the blank line comes straight after the zero chunk, so
                // "0", CRLF, CRLF ends the request.
                stage = Stage::Done;
                return Outcome{Verdict::Whole, scanned, 0, {}, false};
            }
            case Stage::Done:
                // Reached when Examine is called after Whole or Refused without a Reset in
                // between.
                return Refuse(400, "the request was already framed");
        }
    }
}
