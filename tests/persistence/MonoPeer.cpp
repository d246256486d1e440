/*
 * Lets the tests ask a C# program running under Mono what .NET does with the same data. Build
 * finds the tools and compiles the program; after that each request is one run of it with a mode
 * word, an input file and an output file, all started through Succeeds. Data crosses in line-based
 * text files, with texts in Base64 so that blanks and line breaks inside them cannot split a line.
 * The exchange files have fixed names in the shared folder, so calls that use the same folder must
 * not overlap.
 */
#include "persistence/MonoPeer.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "support/ChildProcess.h"

namespace {

// Searches PATH from left to right and returns the first hit as a full path, which Succeeds needs
// because execv does no PATH search of its own. An unset PATH counts as empty and finds nothing.
std::optional<std::filesystem::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        // A shell reads an empty PATH entry as the current directory; here it is skipped.
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

/// Runs a program without a shell; true when it exits with 0.
bool Succeeds(const std::vector<std::string>& arguments) {
    ChildProcess child([&](int) {
        std::vector<char*> argv;
        // execv takes pointers to non-const char but leaves the strings alone, so the cast is
        // sound. The pointers stay valid because the arguments outlive the call.
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        // Reached only when execv fails, since a successful call does not return. 127 is also what
        // a shell reports for a command it cannot find.
        return 127;
    });
    if (!child.started()) return false;
    const int status = child.Wait();
    // A child ended by a signal has no exit status, so WIFEXITED has to be checked before
    // WEXITSTATUS means anything.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Turns each three bytes into four characters of six bits and pads a short last group with '='.
// The single byte "M" (0x4D) gives the values 19 and 16, so "TQ==". Empty input gives an empty
// string.
std::string Base64(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // The cast through uint8_t stops sign extension: where char is signed, a byte such as 0xE2
        // would otherwise set all the higher bits of the group.
        std::uint32_t group = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (left > 1) group |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        if (left > 2) group |= std::uint8_t(bytes[i + 2]);
        out += kBase64[group >> 18 & 63];
        out += kBase64[group >> 12 & 63];
        out += left > 1 ? kBase64[group >> 6 & 63] : '=';
        out += left > 2 ? kBase64[group & 63] : '=';
    }
    return out;
}

std::string FromBase64(std::string_view text) {
    std::string out;
    std::uint32_t group = 0;
    // Counts the bits in group not yet written out. For "TQ==" it goes 6, 12, then 4 after one
    // byte is written, and the padding ends the loop with those 4 dropped.
    int bits = 0;
    for (const char c : text) {
        const std::size_t value = kBase64.find(c);
        if (value == std::string_view::npos) break;  // '=' padding
        group = group << 6 | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(group >> bits & 0xFF);
        }
    }
    return out;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream is closed at the end of the statement, so the text is on its way to the
// file before a child process is started to read it.
void WriteAll(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Writes one "count" line for a number, or a header with capacity and size followed by one line
// per entry for a list. A null text becomes "n" and an empty one "t " with nothing after it, so
// the two stay distinct.
std::string ExchangeText(const DozerData& data, const MonoPeer::Shaping& shaping) {
    std::string text = shaping.share ? "share\n" : "";
    for (const DozerDataMember& member : kDozerDataMembers) {
        if (member.count) {
            text += fmt::format("count {} {}\n", member.name, data.*member.count);
        } else if (member.texts) {
            const TextList& list = data.*member.texts;
            text += fmt::format("texts {} {} {}\n", member.name, shaping.capacity, list.size());
            for (const auto& entry : list) text += entry ? "t " + Base64(*entry) + "\n" : "n\n";
        } else {
            const IndexList& list = data.*member.indexes;
            text += fmt::format("indexes {} {} {}", member.name, shaping.capacity, list.size());
            for (const std::int32_t stale : shaping.stale) text += fmt::format(" {}", stale);
            text += '\n';
            for (const std::int32_t entry : list) text += fmt::format("i {}\n", entry);
        }
    }
    return text;
}

// Reads the peer's answer, in which a list header carries the capacity as a number. Members may
// come in any order, but an unknown member name or entry tag makes the whole answer empty.
std::optional<MonoPeer::Reading> ParseExchange(const std::string& text) {
    MonoPeer::Reading reading;
    std::istringstream lines(text);
    std::string kind, name;
    while (lines >> kind >> name) {
        const DozerDataMember* member = nullptr;
        for (const DozerDataMember& candidate : kDozerDataMembers) {
            if (candidate.name == name) member = &candidate;
        }
        if (!member) return std::nullopt;
        if (kind == "count") {
            lines >> reading.data.*member->count;
            continue;
        }
        std::int32_t capacity = 0;
        std::size_t size = 0;
        lines >> capacity >> size;
        reading.capacities[name] = capacity;
        for (std::size_t i = 0; i < size; ++i) {
            std::string tag, value;
            lines >> tag;
            if (tag == "n") {
                (reading.data.*member->texts).emplace_back();
            } else if (tag == "t") {
                // Takes the rest of the line, because >> would skip the line end after an empty
                // text and swallow the next entry's tag. The leading blank is cut off before
                // decoding.
                std::getline(lines, value);
                (reading.data.*member->texts).emplace_back(FromBase64(value.substr(value.empty() ? 0 : 1)));
            } else if (tag == "i") {
                std::int32_t index = 0;
                lines >> index;
                (reading.data.*member->indexes).push_back(index);
            } else {
                return std::nullopt;
            }
        }
    }
    return reading;
}

}  // namespace

// Sets whyNot only when it returns empty.
std::optional<MonoPeer> MonoPeer::Build(const std::filesystem::path& folder, std::string& whyNot) {
    const std::optional<std::filesystem::path> mono = FindProgram("mono");
    const std::optional<std::filesystem::path> mcs = FindProgram("mcs");
    if (!mono || !mcs) {
        whyNot =
            "mono or mcs is not installed (Debian package mono-devel); the .NET interoperability tests are skipped";
        return std::nullopt;
    }
    // Names the root of the source tree; without it the tests must run from that root.
    const char* sourceDir = std::getenv("LB_SOURCE_DIR");
    const std::filesystem::path source =
        std::filesystem::path(sourceDir ? sourceDir : ".") / "tests/persistence/mono/DataFilePeer.cs";
    const std::filesystem::path program = folder / "Assembly-CSharp.exe";
    if (!Succeeds({mcs->string(), "-nologo", "-out:" + program.string(), source.string()})) {
        whyNot = "mcs could not compile " + source.string();
        return std::nullopt;
    }
    return MonoPeer(*mono, program, folder);
}

bool MonoPeer::Run(const char* mode, const std::filesystem::path& in, const std::filesystem::path& out) const {
    return Succeeds({mono.string(), program.string(), mode, in.string(), out.string()});
}

bool MonoPeer::Write(const DozerData& data, const Shaping& shaping, const std::filesystem::path& file) const {
    const std::filesystem::path exchange = folder / "write.txt";
    WriteAll(exchange, ExchangeText(data, shaping));
    return Run("write", exchange, file);
}

std::optional<MonoPeer::Reading> MonoPeer::Read(const std::filesystem::path& file) const {
    const std::filesystem::path exchange = folder / "read.txt";
    // Removes the answer of an earlier call, so that it cannot pass for the result of this one.
    std::filesystem::remove(exchange);
    if (!Run("read", file, exchange)) return std::nullopt;
    return ParseExchange(ReadAll(exchange));
}

std::optional<std::vector<std::pair<std::string, std::uint32_t>>> MonoPeer::Numbers(
    const std::vector<std::uint32_t>& bits) const {
    std::string text;
    // Sends the bits as eight hex digits, 1.0f as 3f800000, so NaN patterns and the sign of zero
    // are not lost on the way.
    for (const std::uint32_t value : bits) text += fmt::format("{:08x}\n", value);
    WriteAll(folder / "numbers-in.txt", text);
    if (!Run("numbers", folder / "numbers-in.txt", folder / "numbers-out.txt")) return std::nullopt;
    std::vector<std::pair<std::string, std::uint32_t>> answers;
    std::istringstream lines(ReadAll(folder / "numbers-out.txt"));
    std::string formatted, parsed;
    while (lines >> formatted >> parsed) answers.emplace_back(formatted, std::stoul(parsed, nullptr, 16));
    return answers;
}

std::optional<std::vector<std::optional<std::uint32_t>>> MonoPeer::Parse(const std::vector<std::string>& texts) const {
    std::string text;
    // The texts under test may hold blanks, tabs or line breaks; an empty text becomes an empty
    // line.
    for (const std::string& entry : texts) text += Base64(entry) + "\n";
    WriteAll(folder / "parse-in.txt", text);
    if (!Run("parse", folder / "parse-in.txt", folder / "parse-out.txt")) return std::nullopt;
    std::vector<std::optional<std::uint32_t>> answers;
    std::istringstream lines(ReadAll(folder / "parse-out.txt"));
    for (std::string answer; lines >> answer;) {
        // The word "error" stands for a refused text; anything else is read as the float's bits in
        // hex.
        answers.push_back(answer == "error" ? std::nullopt : std::optional(std::stoul(answer, nullptr, 16)));
    }
    return answers;
}
