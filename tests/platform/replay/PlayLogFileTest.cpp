/*
 * Writes play logs, reads them back with ReadPlayLog, and checks that good ones return what was
 * written and that bad ones are refused with the right code and message. Bad logs come from two
 * sources. The file tests damage the bytes of a log the writer made, using ChunkStarts to find
 * their way in it. The item tests build a log in memory with LogOf, which frames contents no
 * recording would hold in proper chunks, so that the reader gets as far as those contents. The
 * last tests cover files that can't be read or created.
 */
#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/replay/PlayEntryCodec.h"
#include "platform/replay/PlayLogFormat.h"
#include "platform/replay/PlayLogReader.h"
#include "platform/replay/PlayLogWriter.h"
#include "support/TempFolder.h"

namespace {

using nlohmann::json;

constexpr const char* kVersion = "3.1.4";

using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    // Truncating matters when a shorter, damaged copy replaces the log, as old bytes would
    // otherwise stay behind it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

AdEventEntry RewardEvent() {
    AdEventEntry event;
    event.kind = AdEventKind::ReceivedReward;
    event.adUnit = "lanternbay-rewarded";
    event.info.adUnitIdentifier = "lanternbay-rewarded";
    event.info.creativeIdentifier = "house-2";
    event.info.revenue = 0.01;
    event.reward = AdReward{.label = "reward", .amount = 1};
    return event;
}

AdEventEntry LoadFailure() {
    AdEventEntry event;
    event.kind = AdEventKind::LoadFailed;
    event.adUnit = "lanternbay-rewarded";
    event.error = AdErrorInfo(AdErrorCode::NoFill, "No fill");
    return event;
}

// A session of every kind of entry: frames[0] before the first frame, then frames of equal and of changing length
// (a window's), several of them holding more than one kind.
std::vector<PlayFrame> EveryKindOfEntry() {
    // Element 0 stands for the time before the first frame, so frame n is element n.
    std::vector<PlayFrame> frames(1);
    // This clock reading is one second later than the one in frame 4, which makes the clock run
    // backwards in between.
    frames[0].entries = {ScreenEntry{540, 960}, ClockEntry{1'798'000'000'000},
                         BackendCallEntry{"LoginWithCustomID", "{}"}};
    frames.push_back({1.0f / 60.0f, {BackendReplyEntry{0, R"({"code":200,"status":"OK","data":{}})"}}});
    frames.push_back({1.0f / 60.0f, {}});
    frames.push_back({0.021f,
                      {InputEntry{InputEvent::Pointer(InputEvent::Kind::PointerDown, {120.5f, 333.25f})},
                       InputEntry{InputEvent::Key(InputEvent::Kind::KeyDown, KeyCode::Escape)},
                       WebGetEntry{"http://127.0.0.1:1/health"}}});
    frames.push_back({0.5f,
                      {WebReplyEntry{0, false, 1, "timed out"}, AdReadyEntry{true},
                       AdShowEntry{true, "Tidewater Tea Room", "Warm scones", 10.0f}, ClockEntry{1'797'999'999'000}}});
    frames.push_back({0.5f, {RewardEvent(), LoadFailure(), AdCloseEntry{}, AdShowEntry{}}});
    frames.push_back({1.0f / 60.0f,
                      {LinkOpenEntry{}, LinkOpenEntry{false, 8, "no opener"}, LinkFailureEntry{0, 2, "no browser"},
                       ScreenEntry{1280, 720}, CheckpointEntry{0xfedcba9876543210ull}}});
    return frames;
}

// Writes the header, the entries from before the first frame, then each frame's length ahead of
// its entries, and last the end record. The list needs at least its element 0, whose length is not
// written. A failed assertion leaves only this function, and the test that called it goes on.
void WriteLog(const std::filesystem::path& path, const std::vector<PlayFrame>& frames, const char* version = kVersion) {
    std::unique_ptr<PlayLogWriter> writer = PlayLogWriter::Create(path).value();
    writer->WriteHeader(version, {{"seed", 7}});
    for (const PlayEntry& entry : frames[0].entries) writer->Write(entry);
    for (std::size_t frame = 1; frame < frames.size(); ++frame) {
        writer->BeginFrame(frames[frame].seconds);
        for (const PlayEntry& entry : frames[frame].entries) writer->Write(entry);
    }
    ASSERT_TRUE(writer->Finish({{"wallet", 42}}));
}

// Each entry as the file writes it, the clock's change since the previous read included.
std::vector<json> Encoded(const std::vector<PlayFrame>& frames) {
    // One codec serves the whole session, because a clock reading is encoded relative to the last
    // one; a new codec for each frame would lose that.
    PlayEntryCodec codec;
    std::vector<json> items;
    for (const PlayFrame& frame : frames) {
        // Lengths go into the list too, so a comparison also catches an entry that landed in the
        // wrong frame.
        items.push_back(frame.seconds);
        for (const PlayEntry& entry : frame.entries) items.push_back(codec.Encode(entry));
    }
    return items;
}

// Where each chunk starts, found by walking their headers.
std::vector<std::size_t> ChunkStarts(const Bytes& bytes) {
    std::vector<std::size_t> starts;
    // The opening is the magic followed by a four-byte format number; the first chunk comes right
    // after it.
    std::size_t at = PlayLogFormat::kMagic.size() + 4;
    while (at + PlayLogFormat::kChunkHeaderBytes <= bytes.size()) {
        starts.push_back(at);
        std::uint32_t stored = 0;
        // The size sits at offset 5 of the chunk header, lowest byte first, so it is put together
        // from the highest down: bytes 2c 01 00 00 give 300.
        for (int i = 3; i >= 0; --i) stored = (stored << 8) | bytes[at + 5 + static_cast<std::size_t>(i)];
        at += PlayLogFormat::kChunkHeaderBytes + stored;
    }
    return starts;
}

class PlayLogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteLog(log, written);
        bytes = ReadBytes(log);
    }

    TempFolder folder;
    // Members are initialised in the order they are declared, so folder has to stay above log.
    std::filesystem::path log = folder / "session.lbplay";
    std::vector<PlayFrame> written = EveryKindOfEntry();
    Bytes bytes;
};

TEST_F(PlayLogFileTest, EveryEntryReadsBackInItsFrameAsWritten) {
    const Result<PlayLog> read = ReadPlayLog(log, kVersion);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->gameVersion, kVersion);
    EXPECT_EQ(read->run, json({{"seed", 7}}));
    EXPECT_EQ(read->end, json({{"wallet", 42}}));
    // What comes before the first frame isn't counted: seven elements make six frames.
    ASSERT_EQ(read->frameCount(), static_cast<std::int64_t>(written.size()) - 1);
    EXPECT_EQ(Encoded(read->frames), Encoded(written));
    // The clock goes into the file as changes; what comes back is the time read, even one that went backwards.
    EXPECT_EQ(std::get<ClockEntry>(read->frames[4].entries[3]).localMs, 1'797'999'999'000);
    const InputEvent& tap = std::get<InputEntry>(read->frames[3].entries[0]).event;
    EXPECT_EQ(tap.position, glm::vec2(120.5f, 333.25f));
    EXPECT_EQ(std::get<AdEventEntry>(read->frames[5].entries[0]).reward.amount, 1);
    EXPECT_EQ(std::get<AdEventEntry>(read->frames[5].entries[1]).error.code, AdErrorCode::NoFill);
    EXPECT_FLOAT_EQ(read->frames[3].seconds, 0.021f);
}

TEST_F(PlayLogFileTest, ManyFramesGoInSeveralChunksAndCostLittle) {
    std::vector<PlayFrame> session(1);
    for (int frame = 0; frame < 2000; ++frame) session.push_back({1.0f / 60.0f, {}});
    session[700].entries.push_back(InputEntry{InputEvent::Pointer(InputEvent::Kind::PointerDown, {1.0f, 2.0f})});
    WriteLog(log, session);
    const Result<PlayLog> read = ReadPlayLog(log, kVersion);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->frameCount(), 2000);
    ASSERT_EQ(read->frames[700].entries.size(), 1u);
    // One header chunk and one end chunk leave at least two for the frames.
    EXPECT_GT(ChunkStarts(ReadBytes(log)).size(), 3u);
    // Under 2000 bytes for 2000 frames is less than a byte a frame, so equal lengths can't each be
    // stored in full.
    EXPECT_LT(std::filesystem::file_size(log), 2000u);
}

struct Refusal {
    // GoogleTest builds the test's name from this, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* name;
    void (*damage)(Bytes& bytes);
    PlayLogProblem problem;
    const char* says;
};

class PlayLogRefusalTest : public PlayLogFileTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PlayLogRefusalTest, IsRefusedSayingWhy) {
    GetParam().damage(bytes);
    WriteBytes(log, bytes);
    const Result<PlayLog> read = ReadPlayLog(log, kVersion);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, static_cast<int>(GetParam().problem));
    EXPECT_NE(read.error().message.find(GetParam().says), std::string::npos) << read.error().message;
    EXPECT_NE(read.error().message.find(log.string()), std::string::npos) << read.error().message;
}

// Bytes 0 to 7 of an intact log are the magic, and the four after them the format number. So
// changing byte 7 makes it no play log, changing byte 8 makes it another format, and cutting at 10
// stops inside the number. Of the chunk starts, the first is the header, the second the first
// chunk of frames and the last the end record. The flipped byte is the first one after a chunk's
// header, so the size still fits and the checksum has to tell.
INSTANTIATE_TEST_SUITE_P(
    DamagedOrForeign, PlayLogRefusalTest,
    ::testing::Values(Refusal{"NotAPlayLog",
                              [](Bytes& b) {
                                  b.assign({'{', '}', '\n'});
                              },
                              PlayLogProblem::NotAPlayLog, "not a play log"},
                      Refusal{"LineEndsMangled", [](Bytes& b) { b[7] = '\r'; }, PlayLogProblem::NotAPlayLog,
                              "not a play log"},
                      Refusal{"AnotherFormat", [](Bytes& b) { b[8] = 2; }, PlayLogProblem::OtherVersion, "format 2"},
                      Refusal{"CutInItsOpening", [](Bytes& b) { b.resize(10); }, PlayLogProblem::CutShort, "cut short"},
                      Refusal{"CutInItsHeader", [](Bytes& b) { b.resize(ChunkStarts(b)[0] + 20); },
                              PlayLogProblem::CutShort, "cut short"},
                      Refusal{"EndRecordMissing", [](Bytes& b) { b.resize(ChunkStarts(b).back()); },
                              PlayLogProblem::CutShort, "cut short"},
                      Refusal{"ByteFlippedInFrames",
                              [](Bytes& b) { b[ChunkStarts(b)[1] + PlayLogFormat::kChunkHeaderBytes] ^= 0x40; },
                              PlayLogProblem::Damaged, "checksum"},
                      Refusal{"ChunkLeftOut",
                              [](Bytes& b) {
                                  const std::vector<std::size_t> starts = ChunkStarts(b);
                                  // The whole chunk goes, so those left still match their
                                  // checksums; the gap shows in the sequence numbers, where 2
                                  // follows 0.
                                  b.erase(b.begin() + static_cast<std::ptrdiff_t>(starts[1]),
                                          b.begin() + static_cast<std::ptrdiff_t>(starts[2]));
                              },
                              PlayLogProblem::Damaged, "missing or out of order"},
                      Refusal{"ImpossibleSize",
                              [](Bytes& b) {
                                  // Offset 5 is where the stored size begins; four bytes of 0xff
                                  // claim 4294967295 bytes.
                                  const std::size_t at = ChunkStarts(b)[1] + 5;
                                  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = 0xff;
                              },
                              PlayLogProblem::Damaged, "impossible size"},
                      Refusal{"SomethingAfterTheEnd", [](Bytes& b) { b.push_back(0); }, PlayLogProblem::Damaged,
                              "follows its end record"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// CBOR can hold NaN and infinity where JSON text can't, so a log may bring them to the reader.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// A log put together item by item, as a damaged or hand-edited file may hold what no recording writes: `items` is
// its one chunk of frames, `end` its end record.
Bytes LogOf(const Bytes& items, const json& end) {
    // The chunks are numbered 0, 1 and 2 and framed by PlayLogFormat itself, so a refusal comes
    // from what they hold. The items are raw bytes here and needn't be valid CBOR.
    Bytes log = PlayLogFormat::Opening();
    const auto append = [&log](PlayLogFormat::ChunkKind kind, std::uint32_t sequence, const Bytes& plain) {
        const Bytes chunk = PlayLogFormat::Chunk(kind, sequence, plain);
        log.insert(log.end(), chunk.begin(), chunk.end());
    };
    const json header = {{"game", "lanternbay"}, {"version", kVersion}, {"run", json::object()}};
    append(PlayLogFormat::ChunkKind::Header, 0, json::to_cbor(header));
    append(PlayLogFormat::ChunkKind::Frames, 1, items);
    append(PlayLogFormat::ChunkKind::End, 2, json::to_cbor(end));
    return log;
}

// Encodes the items as CBOR and adds an end record. The frame count is json rather than a number,
// so a test can put text, -1 or 1e300 in its place.
Bytes LogOf(const json& items, const json& frames = 1) {
    return LogOf(json::to_cbor(items), {{"frames", frames}, {"end", {{"wallet", 0}}}});
}

TEST(PlayLogItemsTest, ALogPutTogetherItemByItemReadsBack) {
    // A number begins a frame of that length in seconds, null begins another of the same length,
    // and an array is an entry of the current frame. The array's first number is the kind of
    // entry, here 2 for a screen size. So this makes two frames of 0.5 seconds, the first with one
    // entry.
    const json items = {0.5, json::array({2, 540, 960}), nullptr};
    const Result<PlayLog> read = ReadPlayLog(LogOf(items, 2), "put-together.lbplay", kVersion);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->frameCount(), 2);
}

struct DamagedItem {
    const char* name;
    json item;         ///< the second item of frame 1
    const char* says;  ///< what the refusal says is wrong
};

class PlayLogDamagedItemTest : public ::testing::TestWithParam<DamagedItem> {};

TEST_P(PlayLogDamagedItemTest, IsRefusedNamingItsFrameAndWhatIsWrong) {
    // A good entry comes first, so the refusal must count to the second one; the frame's length
    // isn't an entry.
    const json items = {0.25, json::array({5, "http://127.0.0.1:1/health"}), GetParam().item};
    const Result<PlayLog> read = ReadPlayLog(LogOf(items), "hand-edited.lbplay", kVersion);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, static_cast<int>(PlayLogProblem::Damaged));
    const std::string& message = read.error().message;
    EXPECT_NE(
        message.find("hand-edited.lbplay is refused: it is damaged (entry 2 of frame 1 is not one this build writes"),
        std::string::npos)
        << message;
    EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
}

// The first number of an item is its kind, and the member counts in the messages include it: {7,
// true, true} has 3 members. Lists inside an entry have no kind, so the advert information without
// its last member ends after 7. 4294967296 is 2^32, one past the range, and would turn into 0 if
// cut to 32 bits. 1e300 has to be refused before it is converted, because C++ defines no result
// for a double outside the integer's range.
INSTANTIATE_TEST_SUITE_P(
    Entries, PlayLogDamagedItemTest,
    ::testing::Values(
        DamagedItem{"TextWhereANumberBelongs",
                    {2, "540", 960},
                    "a screen size: width is \"540\", expected a whole number from 1 to 65535"},
        DamagedItem{"NumberWhereTextBelongs", {3, 7, "{}"}, "a backend call: call name is 7, expected a string"},
        DamagedItem{"FlagWhereANumberBelongs", {2, true, 960}, "width is true, expected a whole number"},
        DamagedItem{"NumberWhereAFlagBelongs", {7, 1}, "an advert-ready answer: answer is 1, expected true or false"},
        DamagedItem{"BeyondItsRange", {2, 540, 70000}, "height is 70000, expected a whole number from 1 to 65535"},
        DamagedItem{"FarBeyondAnyInteger", {2, 1e300, 960}, "width is 1e+300"},
        DamagedItem{"AFraction", {4, 1.5, "{}"}, "call number is 1.5"},
        DamagedItem{"NegativeCount",
                    {4, -1, "{}"},
                    "a backend reply: call number is -1, expected a whole number from 0 to 4294967295"},
        DamagedItem{"CountBeyond32Bits", {13, 4294967296ull, 2, "no browser"}, "link number is 4294967296"},
        DamagedItem{
            "NegativeHash", {14, -5}, "a checkpoint: body hash is -5, expected a whole number from 0 to 2^64 - 1"},
        DamagedItem{
            "ClockBeyond64SignedBits", {11, 18446744073709551615ull}, "change in milliseconds is 18446744073709551615"},
        DamagedItem{"NaNCoordinate", {1, 0, kNaN, 3.0}, "an input: x is NaN, expected a number"},
        DamagedItem{"InfiniteCountdown", {8, true, "Tea", "Scones", kInfinity}, "countdown is infinity"},
        DamagedItem{"RevenueNaN",
                    {10, 8, "unit", {"unit", "REWARDED", "house", "", "", "c", kNaN, "exact"}, {"reward", 1}},
                    "an ad SDK event: revenue is NaN"},
        DamagedItem{"KeyCodeUnknown", {1, 3, 9999}, "key code is 9999"},
        DamagedItem{"EventKindUnknown", {1, 7, 1.0, 2.0}, "event kind is 7, expected a whole number from 0 to 4"},
        DamagedItem{"KindUnknown", {99}, "an entry: its kind is 99, expected a whole number from 1 to 14"},
        DamagedItem{"NotAnArray", "tap", "an entry: it is \"tap\", expected an array"},
        DamagedItem{"Empty", json::array(), "an entry: its kind is missing: it ends after 0 members"},
        DamagedItem{"MemberMissing", {6, 0, true, 200}, "a web reply: body is missing: it ends after 4 members"},
        DamagedItem{"NestedMemberMissing",
                    {10, 8, "unit", {"unit", "REWARDED", "house", "", "", "c", 0.01}, {"reward", 1}},
                    "revenue precision is missing: it ends after 7 members"},
        DamagedItem{"NestedNotAnArray",
                    {10, 1, "unit", "info", json::array()},
                    "advert information is \"info\", expected an array"},
        DamagedItem{"MemberTooMany", {7, true, true}, "an advert-ready answer: it has 3 members, expected 2"}),
    [](const ::testing::TestParamInfo<DamagedItem>& info) { return std::string(info.param.name); });

struct DamagedFraming {
    const char* name;
    json items;   ///< the chunk of frames
    json frames;  ///< what the end record counts
    const char* says;
};

class PlayLogDamagedFramingTest : public ::testing::TestWithParam<DamagedFraming> {};

TEST_P(PlayLogDamagedFramingTest, IsRefusedSayingWhatIsWrong) {
    const Result<PlayLog> read =
        ReadPlayLog(LogOf(GetParam().items, GetParam().frames), "hand-edited.lbplay", kVersion);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, static_cast<int>(PlayLogProblem::Damaged));
    EXPECT_NE(read.error().message.find(GetParam().says), std::string::npos) << read.error().message;
}

// A frame may last from 0 to 3600 seconds. The NaN row puts a good frame first to show that the
// message counts frames. An entry with no length ahead of it belongs to the time before the first
// frame, so that row counts 0 frames. The JSON library turns a list of pairs that begin with text
// into an object, which is how FramesNotAList gets its wrong type. The last three rows hold one
// good frame, leaving only the end record's count to be wrong.
INSTANTIATE_TEST_SUITE_P(
    Frames, PlayLogDamagedFramingTest,
    ::testing::Values(
        DamagedFraming{"LengthNaN", {0.5, kNaN}, 2, "frame 2 is NaN seconds long, expected a number from 0 to 3600"},
        DamagedFraming{"LengthNegative", {-0.5}, 1, "frame 1 is -0.5 seconds long"},
        DamagedFraming{"LengthOfHours", {7200}, 1, "frame 1 is 7200 seconds long"},
        DamagedFraming{"FirstFrameWithoutLength", {nullptr}, 1, "its first frame has no length"},
        DamagedFraming{"FramesNotAList", {{"frame", 1}}, 1, "a chunk of frames holds no list"},
        DamagedFraming{"EntryBeforeTheFirstFrame", {{2, 0, 960}}, 0, "entry 1 of the time before the first frame"},
        DamagedFraming{"EndCountAsText", {0.5}, "1", "its end record counts \"1\" frames, it holds 1"},
        DamagedFraming{"EndCountNegative", {0.5}, -1, "its end record counts -1 frames"},
        DamagedFraming{"EndCountFarTooLarge", {0.5}, 1e300, "its end record counts 1e+300 frames"}),
    [](const ::testing::TestParamInfo<DamagedFraming>& info) { return std::string(info.param.name); });

TEST(PlayLogItemsTest, AChunkThatEndsInsideAnEntryIsRefused) {
    Bytes items = json::to_cbor(json{0.5, {3, "LoginWithCustomID", "{}"}});
    // The last member, "{}", takes 3 bytes in CBOR, so cutting 4 also takes the last letter of the
    // call name. The chunk is then built around what is left, so only the CBOR inside it ends
    // early.
    items.resize(items.size() - 4);
    const Result<PlayLog> read = ReadPlayLog(LogOf(items, {{"frames", 1}, {"end", nullptr}}), "cut.lbplay", kVersion);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, static_cast<int>(PlayLogProblem::Damaged));
    EXPECT_NE(read.error().message.find("chunk 1 is not CBOR"), std::string::npos) << read.error().message;
}

// The CBOR reader recurses once a level: a million nested lists would overflow the stack.
TEST(PlayLogItemsTest, AChunkNestedDeeperThanAnyLogIsRefused) {
    Bytes items(1'000'000, 0x81);  // a list of one item, a million times
    // The innermost list gets its one item, so the bytes are complete CBOR and depth alone is
    // wrong with them.
    items.push_back(0x00);
    const Result<PlayLog> read = ReadPlayLog(LogOf(items, {{"frames", 0}, {"end", nullptr}}), "deep.lbplay", kVersion);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, static_cast<int>(PlayLogProblem::Damaged));
    EXPECT_NE(read.error().message.find("chunk 1 nests deeper than 64 levels"), std::string::npos)
        << read.error().message;
}

// Found by fuzzing: the library's document builder threw on a count beyond what a list can hold.
TEST(PlayLogItemsTest, AListClaimingMoreItemsThanItsChunkHoldsIsRefused) {
    // The first 0x9b opens a list whose length follows in eight bytes, the next eight are that
    // length, and 0x00 is the only item there is.
    const Bytes items = {0x9b, 0x9b, 0x9b, 0x9b, 0x9b, 0x9b, 0x9b, 0x9b, 0x9b, 0x00};  // 0x9b9b9b9b9b9b9b9b items
    const Result<PlayLog> read = ReadPlayLog(LogOf(items, {{"frames", 0}, {"end", nullptr}}), "huge.lbplay", kVersion);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, static_cast<int>(PlayLogProblem::Damaged));
    EXPECT_NE(read.error().message.find("chunk 1 is not CBOR"), std::string::npos) << read.error().message;
}

TEST_F(PlayLogFileTest, EveryCutOfTheFileIsRefused) {
    // Every length from an empty file to one byte short is tried, cuts exactly between two chunks
    // included. The full length is left out, as that log is good.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        WriteBytes(log, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
        const Result<PlayLog> read = ReadPlayLog(log, kVersion);
        ASSERT_FALSE(read) << "cut at " << size << " of " << bytes.size();
    }
}

TEST_F(PlayLogFileTest, ALogOfAnotherVersionOfTheGameIsRefusedNamingBoth) {
    // This replaces the fixture's log with an undamaged one, so the version is the only reason to
    // refuse it.
    WriteLog(log, written, "3.1.3");
    const Result<PlayLog> read = ReadPlayLog(log, kVersion);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, static_cast<int>(PlayLogProblem::OtherVersion));
    EXPECT_NE(read.error().message.find("recorded by lanternbay 3.1.3; this is lanternbay 3.1.4"), std::string::npos)
        << read.error().message;
}

TEST_F(PlayLogFileTest, AMissingFileOrAFolderIsUnreadable) {
    // On Linux a folder can be opened like a file and fails only when read, so it tests something
    // the absent file doesn't.
    for (const std::filesystem::path& path : {folder / "absent.lbplay", folder.path()}) {
        const Result<PlayLog> read = ReadPlayLog(path, kVersion);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().code, static_cast<int>(PlayLogProblem::Unreadable)) << read.error().message;
    }
}

TEST(PlayLogWriterTest, AFullDiskIsReportedAndTheGameGoesOn) {
    // On Linux /dev/full opens normally and fails every write for lack of space, so Create has to
    // write something through to the device to notice.
    Result<std::unique_ptr<PlayLogWriter>> writer = PlayLogWriter::Create("/dev/full");
    ASSERT_FALSE(writer);
    EXPECT_NE(writer.error().message.find("/dev/full"), std::string::npos) << writer.error().message;
}

TEST(PlayLogWriterTest, ALogThatCannotBeCreatedSaysWhere) {
    const TempFolder folder;
    // Create is expected to fail here and not to make the missing folder itself.
    Result<std::unique_ptr<PlayLogWriter>> writer = PlayLogWriter::Create(folder / "no-such-folder" / "a.lbplay");
    ASSERT_FALSE(writer);
    EXPECT_NE(writer.error().message.find("no-such-folder"), std::string::npos) << writer.error().message;
}

}  // namespace
