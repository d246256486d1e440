/*
 * Compares the project's reading and writing of data files and numbers with what .NET does, using
 * a Mono helper program as the reference. The helper is built once for the suite in a shared
 * temporary folder, and where it cannot be built the tests are skipped with the reason. Files go
 * both ways: ours are read by BinaryFormatter, and its files are compared with ours byte by byte
 * or decoded by our reader. Number texts are checked in the same spirit, with the helper's answers
 * as the expected values and floats compared by their bits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>

#include <fmt/format.h>

#include "persistence/DataFileReader.h"
#include "persistence/DataFileWriter.h"
#include "persistence/DozerDataSamples.h"
#include "persistence/MonoPeer.h"
#include "persistence/PositionString.h"
#include "platform/storage/AtomicFile.h"
#include "support/TempFolder.h"

namespace {

struct Sample {
    const char* name;
    DozerData data;
};

// The records are built on the first call and kept for the rest of the run, so the returned
// reference stays valid and the large sample is made once.
const std::vector<Sample>& Samples() {
    static const std::vector<Sample> samples = {
        {"Empty", DozerData{}},
        {"Realistic", DozerDataSamples::Realistic(300, 5)},
        {"Awkward", DozerDataSamples::Awkward()},
        {"Large", DozerDataSamples::Realistic(3000, 20)},
    };
    return samples;
}

// Folder and peer are static because gtest makes a new fixture object for each test, while
// building the helper once is enough for all of them.
class MonoInterop : public testing::Test {
protected:
    // The folder has to exist before the build, which puts its output there. If the build gives
    // nothing, peer stays null and whyNot carries the reason that SetUp() shows.
    static void SetUpTestSuite() {
        folder = new TempFolder;
        std::optional<MonoPeer> built = MonoPeer::Build(folder->path(), whyNot);
        if (built) peer = new MonoPeer(std::move(*built));
    }
    // The peer goes before the folder it was built in. Deleting a null peer does nothing, so this
    // also works after a failed build.
    static void TearDownTestSuite() {
        delete peer;
        delete folder;
        peer = nullptr;
        folder = nullptr;
    }
    void SetUp() override {
        if (!peer) GTEST_SKIP() << whyNot;
    }

    // Usable only between SetUpTestSuite() and TearDownTestSuite(), as it dereferences folder.
    static std::filesystem::path File(const std::string& name) { return *folder / name; }

    // EXPECT is used because gtest's ASSERT macros return without a value and so do not compile in
    // a function that returns one. After a failed read the caller goes on with an empty vector.
    static std::vector<std::byte> Bytes(const std::filesystem::path& file) {
        Result<std::vector<std::byte>> bytes = AtomicFile::Read(file);
        EXPECT_TRUE(bytes.ok());
        return bytes.ok() ? *bytes : std::vector<std::byte>{};
    }

    static inline TempFolder* folder = nullptr;
    static inline MonoPeer* peer = nullptr;
    static inline std::string whyNot;
};

TEST_F(MonoInterop, BinaryFormatterReadsOurFilesFieldByField) {
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        const std::filesystem::path file = File(std::string(sample.name) + "-ours.dat");
        ASSERT_TRUE(AtomicFile::Write(file, DataFileWriter::Encode(sample.data)).ok());
        const std::optional<MonoPeer::Reading> reading = peer->Read(file);
        ASSERT_TRUE(reading.has_value()) << "BinaryFormatter refused our file";
        // Each table entry holds pointers to members of DozerData. The one that is set tells
        // whether the field is a count, a text list or an index list, so a mismatch is reported
        // under the name of its field.
        for (const DozerDataMember& member : kDozerDataMembers) {
            SCOPED_TRACE(std::string(member.name));
            if (member.count) {
                EXPECT_EQ(reading->data.*member.count, sample.data.*member.count);
            } else if (member.texts) {
                EXPECT_EQ(reading->data.*member.texts, sample.data.*member.texts);
                // Our files must give lists whose capacity equals their size: 300 coin positions
                // come back with capacity 300, with no spare room.
                EXPECT_EQ(reading->capacities.at(std::string(member.name)),
                          static_cast<std::int32_t>((sample.data.*member.texts).size()));
            } else {
                EXPECT_EQ(reading->data.*member.indexes, sample.data.*member.indexes);
                EXPECT_EQ(reading->capacities.at(std::string(member.name)),
                          static_cast<std::int32_t>((sample.data.*member.indexes).size()));
            }
        }
    }
}

// Lists built from an array have a capacity equal to their size, as ours do; then BinaryFormatter's bytes
// and ours are the same, ids, record order and shared empty arrays included. Where empty and filled lists
// mix (the awkward sample), Mono's writer leaves gaps in its ids; those files are compared by content above
// and read by ours below.
TEST_F(MonoInterop, WeWriteTheBytesBinaryFormatterWrites) {
    for (const Sample& sample : Samples()) {
        if (std::string_view(sample.name) == "Awkward") continue;
        SCOPED_TRACE(sample.name);
        const std::filesystem::path file = File(std::string(sample.name) + "-theirs.dat");
        ASSERT_TRUE(peer->Write(sample.data, {}, file));
        const std::vector<std::byte> theirs = Bytes(file);
        const std::vector<std::byte> ours = DataFileWriter::Encode(sample.data);
        // Given both ends, mismatch stops at the end of the shorter file. Both iterators must
        // therefore have reached their ends, or a file that is merely the beginning of the other
        // would pass.
        const auto [their, our] = std::mismatch(theirs.begin(), theirs.end(), ours.begin(), ours.end());
        EXPECT_TRUE(their == theirs.end() && our == ours.end())
            << "first difference at byte " << (their - theirs.begin()) << " of " << theirs.size()
            << " (ours: " << ours.size() << "); BinaryFormatter's file is " << file;
    }
}

struct ShapingCase {
    const char* name;
    MonoPeer::Shaping shaping;
};

// Capacities as the game's lists grow (nulls past the size, in runs of every length), explicit
// capacities, strings shared between lists and int entries Clear() leaves behind.
TEST_F(MonoInterop, WeReadWhatBinaryFormatterWrites) {
    // A .NET list grown by Add starts at capacity 4 and doubles. 300 coins end at 512 with 212
    // nulls past the size, and 3000 end at 4096 with 1096, so runs on both sides of 255 occur.
    // Starting from 258, 300 coins end at 516.
    const std::vector<ShapingCase> shapings = {
        {"grown by Add", {"0", false, {}}},
        {"capacity 1", {"1", false, {}}},
        {"capacity 258", {"258", false, {}}},
        {"capacity 1000", {"1000", false, {}}},
        {"shared strings", {"exact", true, {}}},
        {"shared strings, grown", {"0", true, {1000, 1001, 1002, 1003, 1004, 1005}}},
        {"stale ints", {"16", false, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}}},
    };
    for (const Sample& sample : Samples()) {
        for (const ShapingCase& shaping : shapings) {
            SCOPED_TRACE(std::string(sample.name) + ", " + shaping.name);
            // The name is used again for every combination. The assertion on Write ends the test
            // before a file from an earlier round could be decoded in its place.
            const std::filesystem::path file = File("shaped.dat");
            ASSERT_TRUE(peer->Write(sample.data, shaping.shaping, file));
            const Result<DozerData> read = DataFileReader::Decode(Bytes(file));
            ASSERT_TRUE(read.ok()) << read.error().message;
            // Equality here means that the spare nulls and stale ints past the size are dropped,
            // while nulls inside the size are kept.
            EXPECT_TRUE(*read == sample.data);
        }
    }
}

// Returns bit patterns and not floats, so that 0 and -0, which compare equal as floats, stay
// distinct. The fixed values include neighbours of 1e-4 and 1e7, numbers halfway between two
// seven-digit texts such as 1234566.5, and the largest finite, smallest normal and smallest
// subnormal float.
std::vector<std::uint32_t> FloatsToCompare() {
    std::vector<float> values = {
        0.0f,        -0.0f,        1.0f,        -1.0f,       0.5f,        1e-5f,         9.9e-5f,
        1e-4f,       9.999999e-5f, 1e7f,        9999999.0f,  1234566.5f,  1234567.5f,    12345665.0f,
        12345675.0f, 123456.75f,   0.1f + 0.2f, 16777215.0f, 16777216.0f, 3.4028235e38f, 1.17549435e-38f,
        1.4e-45f};
    for (int power = -45; power <= 38; ++power) {
        const auto ten = static_cast<float>(std::pow(10.0, power));
        // Each power of ten comes with the next float below and above it, where rounding can
        // change the number of digits or the exponent, and with its negative.
        values.insert(values.end(), {ten, std::nextafter(ten, 0.0f),
                                     std::nextafter(ten, std::numeric_limits<float>::infinity()), -ten});
    }
    std::mt19937 random(17);
    std::uniform_real_distribution<float> playfield(-7.0f, 7.0f);
    for (int i = 0; i < 5000; ++i) values.push_back(playfield(random));
    // Whole numbers below 2000000 divided by 64 are exact in a float, so true ties occur:
    // 12345.125 lies exactly halfway between 12345.12 and 12345.13.
    for (int i = 0; i < 1000; ++i) values.push_back(static_cast<float>(random() % 2000000) / 64.0f);
    std::vector<std::uint32_t> bits;
    for (const float value : values) bits.push_back(std::bit_cast<std::uint32_t>(value));
    for (int i = 0; i < 20000; ++i) {
        // The cast is needed because the generator's result type may be wider than 32 bits, while
        // bit_cast demands equal sizes.
        const auto pattern = static_cast<std::uint32_t>(random());
        // Infinities and NaNs are left out. They are the patterns whose eight exponent bits are
        // all set, about 1 in 256.
        if (std::isfinite(std::bit_cast<float>(pattern))) bits.push_back(pattern);
    }
    return bits;
}

TEST_F(MonoInterop, NumbersAreWrittenAndReadAsDotNetDoes) {
    const std::vector<std::uint32_t> bits = FloatsToCompare();
    const auto answers = peer->Numbers(bits);
    ASSERT_TRUE(answers.has_value());
    // Answers are matched to the inputs by position, so the counts must agree before the loop
    // indexes both.
    ASSERT_EQ(answers->size(), bits.size());
    int mismatches = 0;
    // Stops after 20 mismatches, so that one general error does not print thousands of lines.
    for (std::size_t i = 0; i < bits.size() && mismatches < 20; ++i) {
        const float value = std::bit_cast<float>(bits[i]);
        const auto& [text, parsedBits] = (*answers)[i];
        const std::string ours = PositionString::FormatNumber(value);
        // Parses .NET's text and not ours, so a formatting error cannot hide a parsing error or
        // cause one. The result is compared with the bits .NET read from that same text, because a
        // shortened text need not lead back to the original float.
        const std::optional<float> parsed = PositionString::ParseNumber(text);
        const bool same = ours == text && parsed && std::bit_cast<std::uint32_t>(*parsed) == parsedBits;
        if (!same) ++mismatches;
        EXPECT_TRUE(same) << fmt::format("{:08x}: .NET writes {} (reads {:08x}), we write {} (read {:08x})", bits[i],
                                         text, parsedBits, ours, parsed ? std::bit_cast<std::uint32_t>(*parsed) : 0u);
    }
}

// Texts both sides must agree on; .NET also reads "Infinity" and "NaN", which are no position, and we refuse them.
TEST_F(MonoInterop, TextsParseAsDotNetParsesThem) {
    // The list holds no expected results: the peer's answer for each text is the expectation. Some
    // literals are split because a hex escape takes in every hex digit after it, so a 1 written
    // directly behind \x92 would become part of the escape.
    const std::vector<std::string> texts = {"1.5",
                                            " 1.5 ",
                                            "\t-2\n",
                                            "+2",
                                            "-0",
                                            ".5",
                                            "5.",
                                            "1E-05",
                                            "1e3",
                                            "1.234568E+08",
                                            "0001.5000",
                                            "1e-50",
                                            "-1e-400",
                                            "",
                                            " ",
                                            ".",
                                            "-",
                                            "+",
                                            "1,5",
                                            "1e",
                                            "1e+",
                                            "e5",
                                            "--1",
                                            "+-1",
                                            "1 000",
                                            "0x10",
                                            "1.5f",
                                            "1.2.3",
                                            "1e5.5",
                                            "\xE2\x88\x92"
                                            "1",
                                            "\xC2\xA0"
                                            "1",
                                            "1\v",
                                            "\f1\r",
                                            "٣",
                                            "3.4028234e38"};
    const auto answers = peer->Parse(texts);
    ASSERT_TRUE(answers.has_value());
    ASSERT_EQ(answers->size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::optional<float> ours = PositionString::ParseNumber(texts[i]);
        const std::optional<std::uint32_t> oursBits =
            ours ? std::optional(std::bit_cast<std::uint32_t>(*ours)) : std::nullopt;
        // Compares optionals, so both sides must refuse the text or both must read the same bits.
        // For "-0" this also checks the sign of the zero.
        EXPECT_EQ(oursBits, (*answers)[i]) << '"' << texts[i] << '"';
    }
}

}  // namespace
