/*
 * Tests the reader of saved game records against streams that are whole, altered, cut short or
 * oversized. Most tests encode a small record with the writer, replace one known run of bytes,
 * decode the result and look at either the record or the error code. The byte patterns are
 * therefore tied to the ids and layout the writer produces for that record, and a change in the
 * writer's numbering means changing them too. The remaining tests cover limits: entries on the
 * playfield, total text, stream size and decoding time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "persistence/DataFileReader.h"
#include "persistence/DataFileWriter.h"
#include "persistence/DozerDataSamples.h"
#include "persistence/StreamBytes.h"
#include "support/ChildProcess.h"

namespace {

using StreamBytes::Bytes;
using StreamBytes::Concat;
using StreamBytes::Of;
using StreamBytes::Replaced;

// One coin at "1 2 3". Ids: lists 3..12, the coin array 13, the shared empty text array 14, the shared
// empty int array 15, the string 16.
DozerData OneCoin() {
    DozerData data;
    data.coins = 1;
    data.list_CoinPositions = {"1 2 3"};
    return data;
}

// The patterns below are both what is searched for and the base of the altered versions. Ids and
// counts are four bytes, lowest first, so 0x0D, 0, 0, 0 is id 13.
const Bytes kCoinListValues =
    Of({0x09, 0x0D, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0});  // _items -> 13, _size 1, _version 0
const Bytes kCoinArrayHeader = Of({0x11, 0x0D, 0, 0, 0, 0x01, 0, 0, 0});
const Bytes kCoinString = Concat(Of({0x06, 0x10, 0, 0, 0, 0x05}), Of("1 2 3"));
const Bytes kFirstListRefs = Of({0x09, 0x03, 0, 0, 0, 0x09, 0x04, 0, 0, 0});
const Bytes kStreamEnd = Of({0x0F, 0x0F, 0, 0, 0, 0, 0, 0, 0, 8, 0x0B});  // the empty int array, message end
const Bytes kHeader = Of({0x00, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0});

// One alteration of the one-coin stream: the bytes to find, what takes their place, and the error
// code the reader must answer with.
struct RefusalCase {
    const char* name;
    Bytes from;
    Bytes to;
    int code;
};

class DataFileRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(DataFileRefusal, IsAnErrorValue) {
    const RefusalCase& refusal = GetParam();
    // Only one spot differs from a stream the reader accepts, so the refusal can be put down to
    // that change.
    const Bytes stream = Replaced(DataFileWriter::Encode(OneCoin()), refusal.from, refusal.to);
    const Result<DozerData> read = DataFileReader::Decode(stream);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code, refusal.code) << read.error().message;
    EXPECT_FALSE(read.error().message.empty());
}

using namespace DataFileReader;
// Names carry a length byte, so the renamed class goes from 9 to 15, the length of
// "Dozer.DozerData", and the bytes after it still line up. Literals are split after the escape
// because a hex escape would swallow a following D, c or b as another digit. The huge arrays get
// different codes: 2147483647 texts are refused by the limit, while 1048575 integers fail because
// the stream does not hold their bytes.
INSTANTIATE_TEST_SUITE_P(
    Streams, DataFileRefusal,
    testing::Values(
        RefusalCase{"OtherClass",
                    Of("\x09"
                       "DozerData"),
                    Of("\x09"
                       "DozerDatb"),
                    kNotDozerData},
        RefusalCase{"NamespacedClass",
                    Of("\x09"
                       "DozerData"),
                    Of("\x0F"
                       "Dozer.DozerData"),
                    kNotDozerData},
        RefusalCase{"UnknownMember",
                    Of("\x05"
                       "coins"),
                    Of("\x05"
                       "coinz"),
                    kNotDozerData},
        RefusalCase{"RepeatedMember",
                    Of("\x08"
                       "bigCoins"),
                    Of("\x08"
                       "redCoins"),
                    kNotDozerData},
        RefusalCase{"CountOfInt64", Of({3, 3, 3, 8, 8, 8, 8, 8, 8, 8, 0x7F}), Of({3, 3, 3, 9, 8, 8, 8, 8, 8, 8, 0x7F}),
                    kNotDozerData},
        RefusalCase{
            "ListOfSingle", Concat(Of({4, 3, 0, 0, 0, 0x7F}), Of("System.Collections.Generic.List`1[[System.String")),
            Concat(Of({4, 3, 0, 0, 0, 0x7F}), Of("System.Collections.Generic.List`1[[System.Single")), kNotDozerData},
        RefusalCase{"TextMemberOnIntList", kFirstListRefs, Of({0x09, 0x0A, 0, 0, 0, 0x09, 0x04, 0, 0, 0}),
                    kNotDozerData},
        RefusalCase{"NullListMember", kFirstListRefs, Of({0x0A, 0x09, 0x04, 0, 0, 0}), kNotDozerData},
        RefusalCase{"NullItems", kCoinListValues, Of({0x0A, 0x01, 0, 0, 0, 0, 0, 0, 0}), kNotDozerData},
        RefusalCase{"IntArrayOfInt64", Of({0x0F, 0x0F, 0, 0, 0, 0, 0, 0, 0, 8}),
                    Of({0x0F, 0x0F, 0, 0, 0, 0, 0, 0, 0, 9}), kNotDozerData},
        RefusalCase{"UnusedRecordType", kCoinArrayHeader, Concat(Of({0x08}), kCoinArrayHeader), kNotDozerData},
        RefusalCase{"SizePastItems", kCoinListValues, Of({0x09, 0x0D, 0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0}), kMalformed},
        RefusalCase{"NegativeSize", kCoinListValues, Of({0x09, 0x0D, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}),
                    kMalformed},
        RefusalCase{"MissingObject", kCoinListValues, Of({0x09, 0x63, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0}), kMalformed},
        RefusalCase{"DuplicateId", kCoinString, Concat(Of({0x06, 0x0D, 0, 0, 0, 0x05}), Of("1 2 3")), kMalformed},
        RefusalCase{"UndefinedLibrary", Of({0x0C, 0x02, 0, 0, 0, 0x46}), Of({0x0C, 0x07, 0, 0, 0, 0x46}), kMalformed},
        RefusalCase{"HeaderNamesAnotherRoot", kHeader, Of({0x00, 0x02, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0}),
                    kMalformed},
        RefusalCase{"FormatVersion2", kHeader, Of({0x00, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0}),
                    kMalformed},
        RefusalCase{"StringLengthOutOfRange", kCoinString, Of({0x06, 0x10, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}),
                    kMalformed},
        RefusalCase{"StringLengthOfSixBytes", kCoinString,
                    Of({0x06, 0x10, 0, 0, 0, 0x85, 0x80, 0x80, 0x80, 0x80, 0x00}), kMalformed},
        RefusalCase{"StringPastTheEnd", kCoinString, Concat(Of({0x06, 0x10, 0, 0, 0, 0x7F}), Of("1 2 3")), kTruncated},
        RefusalCase{"NullRunPastItsArray", kCoinString, Of({0x0E, 0xFF, 0xFF, 0xFF, 0x7F}), kMalformed},
        RefusalCase{"HugeTextArray", kCoinArrayHeader, Of({0x11, 0x0D, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}), kTooLarge},
        RefusalCase{"HugeIntArray", Of({0x0F, 0x0F, 0, 0, 0, 0, 0, 0, 0, 8}),
                    Of({0x0F, 0x0F, 0, 0, 0, 0xFF, 0xFF, 0x0F, 0, 8}), kTruncated},
        RefusalCase{"BinaryArrayOfRankTwo", kCoinArrayHeader,
                    Of({0x07, 0x0D, 0, 0, 0, 0, 0x02, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x01}), kNotDozerData},
        RefusalCase{"JaggedBinaryArray", kCoinArrayHeader,
                    Of({0x07, 0x0D, 0, 0, 0, 0x01, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x01}), kNotDozerData},
        RefusalCase{"BinaryArrayOfObjects", kCoinArrayHeader,
                    Of({0x07, 0x0D, 0, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x02}), kNotDozerData},
        RefusalCase{"BinaryArrayOfInt64", Of({0x0F, 0x0F, 0, 0, 0, 0, 0, 0, 0, 8}),
                    Of({0x07, 0x0F, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 9}), kNotDozerData},
        RefusalCase{"TrailingBytes", kStreamEnd, Concat(kStreamEnd, Of({0x00, 0x00})), kMalformed},
        RefusalCase{"NoMessageEnd", kStreamEnd, Of({0x0F, 0x0F, 0, 0, 0, 0, 0, 0, 0, 8}), kTruncated}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFileReader, EveryTruncationIsRefused) {
    const Bytes stream = DataFileWriter::Encode(DozerDataSamples::Realistic(20, 3));
    // The loop starts with an empty input and ends one byte short of the whole stream, so losing
    // just the final end mark must be noticed as well. The span only narrows the view; nothing is
    // copied per round.
    for (std::size_t size = 0; size < stream.size(); ++size) {
        const Result<DozerData> read = DataFileReader::Decode(std::span(stream.data(), size));
        ASSERT_FALSE(read.ok()) << "a stream cut at " << size << " bytes was read";
        ASSERT_EQ(read.error().code, DataFileReader::kTruncated) << size << ": " << read.error().message;
    }
}

// Whatever a damaged file holds, the reader answers with a record or an error (run under the sanitizers
// and the fuzzer this also shows no out-of-bounds read).
TEST(DataFileReader, DamagedBytesNeverCrash) {
    const Bytes original = DataFileWriter::Encode(DozerDataSamples::Awkward());
    // A fixed seed gives the same damage on every run, so a failing round can be reproduced.
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        Bytes stream = original;
        // One to four bytes are overwritten, by round number: round 0 changes one, round 3 four. A
        // position may be drawn twice or get its old value back, so some rounds can leave the
        // stream intact and a successful read is no failure.
        for (int flips = 1 + round % 4; flips > 0; --flips) {
            stream[random() % stream.size()] = static_cast<std::byte>(random());
        }
        const Result<DozerData> read = DataFileReader::Decode(stream);
        if (read.ok()) {
            // A record that was accepted must survive being written and read again, so the reader
            // may not let through values that it would refuse in the writer's own output.
            EXPECT_EQ(DataFileReader::Decode(DataFileWriter::Encode(*read)).ok(), true);
        }
    }
}

TEST(DataFileReader, TakesOnlyTheEntriesWithinTheSize) {
    // The array now claims 4 entries: the one string, then a run of 3 nulls. The list's own size
    // still says 1, so the nulls are spare capacity and must not turn into coins or cause a
    // refusal.
    const Bytes stream =
        Replaced(DataFileWriter::Encode(OneCoin()), Concat(kCoinArrayHeader, kCoinString),
                 Concat(Concat(Of({0x11, 0x0D, 0, 0, 0, 0x04, 0, 0, 0}), kCoinString), Of({0x0D, 0x03})));
    const Result<DozerData> read = DataFileReader::Decode(stream);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_TRUE(*read == OneCoin());
}

// Coins "a", "b" (array 13, strings 18, 19) and one vehicle at "c" (array 16, string 20).
DozerData ThreeTexts() {
    DozerData data;
    data.list_CoinPositions = {"a", "b"};
    data.list_VehiclePositions = {"c"};
    data.list_VehicleIndexes = {3};
    return data;
}

TEST(DataFileReader, ResolvesStringReferencesBackAndForward) {
    const Bytes encoded = DataFileWriter::Encode(ThreeTexts());
    // Id 20, the vehicle's "c", is replaced by a reference to id 18, the coin "a" read earlier, so
    // the vehicle takes the coin's text.
    const Bytes backward = Replaced(encoded, Of({0x06, 0x14, 0, 0, 0, 0x01, 'c'}), Of({0x09, 0x12, 0, 0, 0}));
    const Result<DozerData> back = DataFileReader::Decode(backward);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(back->list_VehiclePositions, TextList{"a"});

    // The other direction: the first coin refers to id 20, which is defined only further on. The
    // reader cannot settle a reference when it meets it and has to wait until the later strings
    // are known.
    const Bytes forward = Replaced(encoded, Of({0x06, 0x12, 0, 0, 0, 0x01, 'a'}), Of({0x09, 0x14, 0, 0, 0}));
    const Result<DozerData> ahead = DataFileReader::Decode(forward);
    ASSERT_TRUE(ahead.ok()) << ahead.error().message;
    EXPECT_EQ(ahead->list_CoinPositions, (TextList{"c", "b"}));
}

// .NET's reader takes a list's items written as the general array record too.
struct BinaryArrayCase {
    const char* name;
    Bytes from;
    Bytes to;
};

class DataFileBinaryArray : public testing::TestWithParam<BinaryArrayCase> {};

TEST_P(DataFileBinaryArray, ReadsAsTheSingleArrayRecord) {
    // Only the record that introduces the array changes; its id and its entries stay, so the
    // decoded record must equal the original in full.
    const Bytes stream = Replaced(DataFileWriter::Encode(OneCoin()), GetParam().from, GetParam().to);
    const Result<DozerData> read = DataFileReader::Decode(stream);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_TRUE(*read == OneCoin());
}

INSTANTIATE_TEST_SUITE_P(Items, DataFileBinaryArray,
                         testing::Values(
                             // id 13, one dimension from 0, rank 1, length 1, of String
                             BinaryArrayCase{"OfText", kCoinArrayHeader,
                                             Of({0x07, 0x0D, 0, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x01})},
                             // id 15, one dimension from 0, rank 1, length 0, of Primitive Int32
                             BinaryArrayCase{"OfInt32", Of({0x0F, 0x0F, 0, 0, 0, 0, 0, 0, 0, 8}),
                                             Of({0x07, 0x0F, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 8})}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the number of entries matters here, so all entries of a list share one valid text or index.
// Vehicle indexes and positions are counted separately to let a case make them disagree.
DozerData Playfield(std::size_t normalCoins, std::size_t pinkCoins, std::size_t vehicles,
                    std::size_t vehiclePositions) {
    DozerData data;
    data.list_CoinPositions.assign(normalCoins, "0 1 0");
    data.list_PinkCoinPositions.assign(pinkCoins, "1 1 0");
    data.list_VehicleIndexes.assign(vehicles, 2);
    data.list_VehiclePositions.assign(vehiclePositions, "0 2 0");
    return data;
}

struct PlayfieldCase {
    const char* name;
    DozerData data;
    bool read;
};

class DataFilePlayfieldLimits : public testing::TestWithParam<PlayfieldCase> {};

// A record that would put more on the playfield than a restore takes is refused, like a damaged one.
TEST_P(DataFilePlayfieldLimits, HoldAtTheRestoreCaps) {
    // The writer applies no cap of its own in these cases, so an oversized record reaches the
    // reader as a well-formed stream and the refusal comes from the limits alone.
    const Result<DozerData> read = DataFileReader::Decode(DataFileWriter::Encode(GetParam().data));
    EXPECT_EQ(read.ok(), GetParam().read) << (read ? std::string("read") : read.error().message);
    if (!read) {
        EXPECT_EQ(read.error().code, DataFileReader::kTooLarge);
    }
}

// Coins of different kinds share one cap: 10 fewer normal coins plus 10 pink ones just fit, while
// a full set of normal coins plus a single pink one does not. Vehicle positions are held to the
// cap even when there are no indexes to go with them.
INSTANTIATE_TEST_SUITE_P(
    Records, DataFilePlayfieldLimits,
    testing::Values(
        PlayfieldCase{"FullPlayfield",
                      Playfield(kMaxRestoredCoins - 10, 10, kMaxRestoredVehicles, kMaxRestoredVehicles), true},
        PlayfieldCase{"OneCoinTooMany", Playfield(kMaxRestoredCoins, 1, 0, 0), false},
        PlayfieldCase{"TwentyThousandCoins", Playfield(20000, 0, 0, 0), false},
        PlayfieldCase{"OneVehicleTooMany", Playfield(0, 0, kMaxRestoredVehicles + 1, kMaxRestoredVehicles + 1), false},
        PlayfieldCase{"VehiclePositionsPastTheCap", Playfield(0, 0, 0, kMaxRestoredVehicles + 1), false}),
    [](const auto& info) { return std::string(info.param.name); });

// A stream of the largest size the reader takes, filled with the smallest records: it is decided in time
// linear in its length, whatever the records are (the child is killed when it takes longer).
struct FillerCase {
    const char* name;
    // The first byte is the record's type and the next four are room for the id, so a new filler
    // needs at least five bytes in that order.
    Bytes record;  ///< repeated between the header and the rest of a one-coin stream; "ID" bytes get a fresh id
};

class DataFileFiller : public testing::TestWithParam<FillerCase> {};

TEST_P(DataFileFiller, IsDecidedInLinearTime) {
    const Bytes encoded = DataFileWriter::Encode(OneCoin());
    // The first 17 bytes are the stream header, one type byte and four 4-byte numbers. The filler
    // goes between it and the rest of the one-coin stream, which follows unchanged after the loop.
    Bytes stream(encoded.begin(), encoded.begin() + 17);
    const Bytes& record = GetParam().record;
    // Both parts of the one-coin stream are taken off the limit first, so the finished stream
    // comes within one record of the largest size without passing it.
    const std::size_t room = DataFileReader::kMaxStreamBytes - encoded.size();
    stream.reserve(DataFileReader::kMaxStreamBytes);
    // Ids from far above the dense table's range, spaced so that they would share hash buckets.
    for (std::int64_t i = 0; stream.size() - 17 + record.size() <= room; ++i) {
        const std::size_t start = stream.size();
        stream.insert(stream.end(), record.begin(), record.end());
        // Each id must be new, since a repeated one is refused as malformed. From this start and
        // with this spacing about 1.04 million ids fit below the largest 32-bit integer.
        const Bytes id = StreamBytes::Int32(static_cast<std::int32_t>(0x40000000 + i * 1031));
        // The id is written just behind the type byte of the record that was appended, over its
        // four placeholder zeros.
        std::copy(id.begin(), id.end(), stream.begin() + static_cast<std::ptrdiff_t>(start + 1));
    }
    stream.insert(stream.end(), encoded.begin() + 17, encoded.end());
    ASSERT_LE(stream.size(), DataFileReader::kMaxStreamBytes);

    // Decoding runs in a process of its own because a call that takes too long cannot be stopped
    // from within the test. The exit code carries the answer, 0 for a stream that was read.
    ChildProcess child([&](int) { return DataFileReader::Decode(stream).ok() ? 0 : 1; });
    ASSERT_TRUE(child.started());
    const std::optional<int> status = child.WaitFor(std::chrono::seconds(30));
    ASSERT_TRUE(status) << stream.size() << " bytes of " << GetParam().name << " not decided within 30 s";
    // The status is the raw one from the wait call, so a normal exit is checked before the code is
    // taken out; a child ended by a signal fails here too. Records that nothing refers to are
    // allowed.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "the stream is valid and should read";
}

INSTANTIATE_TEST_SUITE_P(Records, DataFileFiller,
                         testing::Values(FillerCase{"Libraries", Concat(Of({0x0C, 0, 0, 0, 0, 0x01}), Of("a"))},
                                         FillerCase{"Strings", Concat(Of({0x06, 0, 0, 0, 0, 0x01}), Of("a"))}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataFileReader, ReplacesInvalidUtf8AsDotNetDoes) {
    // The byte 0xFF never occurs in valid UTF-8. The replacement has the same 5 bytes as "1 2 3",
    // so the length in front of the string stays right.
    const Bytes stream = Replaced(DataFileWriter::Encode(OneCoin()), Of("1 2 3"), Of({'1', ' ', 0xFF, ' ', '3'}));
    const Result<DozerData> read = DataFileReader::Decode(stream);
    ASSERT_TRUE(read.ok()) << read.error().message;
    // The one bad byte becomes the replacement character U+FFFD, three bytes in UTF-8, so the text
    // read is 7 bytes long although the stream held 5.
    EXPECT_EQ(read->list_CoinPositions, TextList{"1 \xEF\xBF\xBD 3"});
}

TEST(DataFileReader, RefusesAStreamPastTheSizeLimit) {
    // One byte over the limit, with contents that are no record: getting the size error shows that
    // the length is checked before the contents are.
    const Bytes huge(DataFileReader::kMaxStreamBytes + 1);
    const Result<DozerData> read = DataFileReader::Decode(huge);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code, DataFileReader::kTooLarge);
}

// A small stream may claim many entries by referring to one long string again and again; the record it
// would build stays within the limits instead.
TEST(DataFileReader, BoundsTextReferencedManyTimes) {
    DozerData data;
    // The number of coins is exactly at the cap, so the count alone is no reason to refuse and
    // only the amount of text can be.
    data.list_CoinPositions.assign(kMaxRestoredCoins, std::string(20000, 'z'));
    Bytes stream = DataFileWriter::Encode(data);
    // The second string onward becomes a reference to the first (id 16): 80 MB of text from 100 kB of stream.
    const Bytes first = Concat(Of({0x06, 0x10, 0, 0, 0, 0xA0, 0x9C, 0x01}), Of(std::string(20000, 'z')));
    Bytes shared = first;
    const Bytes reference = Of({0x09, 0x10, 0, 0, 0});
    // Counting starts at 1 because the full string already fills the first entry; the total must
    // match the length the array declares.
    for (std::size_t i = 1; i < kMaxRestoredCoins; ++i) shared.insert(shared.end(), reference.begin(), reference.end());
    const Bytes emptyTextArray = Of({0x11, 0x0E, 0, 0, 0, 0, 0, 0, 0});
    const auto start = std::search(stream.begin(), stream.end(), first.begin(), first.end());
    // The empty text array, id 14, comes right after the coin strings, so everything from the
    // first string up to it is what gets swapped out.
    const auto stop = std::search(stream.begin(), stream.end(), emptyTextArray.begin(), emptyTextArray.end());
    ASSERT_NE(start, stream.end());
    ASSERT_NE(stop, stream.end());
    // Erasing and inserting invalidate iterators into the stream, so the position is kept as a
    // plain offset for the insertion.
    const auto offset = start - stream.begin();
    stream.erase(start, stop);
    stream.insert(stream.begin() + offset, shared.begin(), shared.end());
    const Result<DozerData> read = DataFileReader::Decode(stream);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code, DataFileReader::kTooLarge) << read.error().message;
    // Other limits answer with the same code, so the message is checked to make sure that the text
    // limit was the one that refused.
    EXPECT_NE(read.error().message.find("bytes of text"), std::string::npos) << read.error().message;
}

}  // namespace
