#include <fstream>
#include <iterator>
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
    std::vector<PlayFrame> frames(1);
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
    PlayEntryCodec codec;
    std::vector<json> items;
    for (const PlayFrame& frame : frames) {
        items.push_back(frame.seconds);
        for (const PlayEntry& entry : frame.entries) items.push_back(codec.Encode(entry));
    }
    return items;
}

// Where each chunk starts, found by walking their headers.
std::vector<std::size_t> ChunkStarts(const Bytes& bytes) {
    std::vector<std::size_t> starts;
    std::size_t at = PlayLogFormat::kMagic.size() + 4;
    while (at + PlayLogFormat::kChunkHeaderBytes <= bytes.size()) {
        starts.push_back(at);
        std::uint32_t stored = 0;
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
    EXPECT_GT(ChunkStarts(ReadBytes(log)).size(), 3u);
    EXPECT_LT(std::filesystem::file_size(log), 2000u);
}

struct Refusal {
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
                                  b.erase(b.begin() + static_cast<std::ptrdiff_t>(starts[1]),
                                          b.begin() + static_cast<std::ptrdiff_t>(starts[2]));
                              },
                              PlayLogProblem::Damaged, "missing or out of order"},
                      Refusal{"ImpossibleSize",
                              [](Bytes& b) {
                                  const std::size_t at = ChunkStarts(b)[1] + 5;
                                  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = 0xff;
                              },
                              PlayLogProblem::Damaged, "impossible size"},
                      Refusal{"SomethingAfterTheEnd", [](Bytes& b) { b.push_back(0); }, PlayLogProblem::Damaged,
                              "follows its end record"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(PlayLogFileTest, EveryCutOfTheFileIsRefused) {
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        WriteBytes(log, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
        const Result<PlayLog> read = ReadPlayLog(log, kVersion);
        ASSERT_FALSE(read) << "cut at " << size << " of " << bytes.size();
    }
}

TEST_F(PlayLogFileTest, ALogOfAnotherVersionOfTheGameIsRefusedNamingBoth) {
    WriteLog(log, written, "3.1.3");
    const Result<PlayLog> read = ReadPlayLog(log, kVersion);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, static_cast<int>(PlayLogProblem::OtherVersion));
    EXPECT_NE(read.error().message.find("recorded by lanternbay 3.1.3; this is lanternbay 3.1.4"), std::string::npos)
        << read.error().message;
}

TEST_F(PlayLogFileTest, AMissingFileOrAFolderIsUnreadable) {
    for (const std::filesystem::path& path : {folder / "absent.lbplay", folder.path()}) {
        const Result<PlayLog> read = ReadPlayLog(path, kVersion);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().code, static_cast<int>(PlayLogProblem::Unreadable)) << read.error().message;
    }
}

TEST(PlayLogWriterTest, AFullDiskIsReportedAndTheGameGoesOn) {
    Result<std::unique_ptr<PlayLogWriter>> writer = PlayLogWriter::Create("/dev/full");
    ASSERT_FALSE(writer);
    EXPECT_NE(writer.error().message.find("/dev/full"), std::string::npos) << writer.error().message;
}

TEST(PlayLogWriterTest, ALogThatCannotBeCreatedSaysWhere) {
    const TempFolder folder;
    Result<std::unique_ptr<PlayLogWriter>> writer = PlayLogWriter::Create(folder / "no-such-folder" / "a.lbplay");
    ASSERT_FALSE(writer);
    EXPECT_NE(writer.error().message.find("no-such-folder"), std::string::npos) << writer.error().message;
}

}  // namespace
