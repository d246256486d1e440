#include <gtest/gtest.h>

#include <random>
#include <string>

#include "persistence/DataFileReader.h"
#include "persistence/DataFileWriter.h"
#include "persistence/DozerDataSamples.h"
#include "persistence/StreamBytes.h"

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

const Bytes kCoinListValues =
    Of({0x09, 0x0D, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0});  // _items -> 13, _size 1, _version 0
const Bytes kCoinArrayHeader = Of({0x11, 0x0D, 0, 0, 0, 0x01, 0, 0, 0});
const Bytes kCoinString = Concat(Of({0x06, 0x10, 0, 0, 0, 0x05}), Of("1 2 3"));
const Bytes kFirstListRefs = Of({0x09, 0x03, 0, 0, 0, 0x09, 0x04, 0, 0, 0});
const Bytes kStreamEnd = Of({0x0F, 0x0F, 0, 0, 0, 0, 0, 0, 0, 8, 0x0B});  // the empty int array, message end
const Bytes kHeader = Of({0x00, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0});

struct RefusalCase {
    const char* name;
    Bytes from;
    Bytes to;
    int code;
};

class DataFileRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(DataFileRefusal, IsAnErrorValue) {
    const RefusalCase& refusal = GetParam();
    const Bytes stream = Replaced(DataFileWriter::Encode(OneCoin()), refusal.from, refusal.to);
    const Result<DozerData> read = DataFileReader::Decode(stream);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code, refusal.code) << read.error().message;
    EXPECT_FALSE(read.error().message.empty());
}

using namespace DataFileReader;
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
        RefusalCase{"TrailingBytes", kStreamEnd, Concat(kStreamEnd, Of({0x00, 0x00})), kMalformed},
        RefusalCase{"NoMessageEnd", kStreamEnd, Of({0x0F, 0x0F, 0, 0, 0, 0, 0, 0, 0, 8}), kTruncated}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFileReader, EveryTruncationIsRefused) {
    const Bytes stream = DataFileWriter::Encode(DozerDataSamples::Realistic(20, 3));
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
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        Bytes stream = original;
        for (int flips = 1 + round % 4; flips > 0; --flips) {
            stream[random() % stream.size()] = static_cast<std::byte>(random());
        }
        const Result<DozerData> read = DataFileReader::Decode(stream);
        if (read.ok()) {
            EXPECT_EQ(DataFileReader::Decode(DataFileWriter::Encode(*read)).ok(), true);
        }
    }
}

TEST(DataFileReader, TakesOnlyTheEntriesWithinTheSize) {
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
    const Bytes backward = Replaced(encoded, Of({0x06, 0x14, 0, 0, 0, 0x01, 'c'}), Of({0x09, 0x12, 0, 0, 0}));
    const Result<DozerData> back = DataFileReader::Decode(backward);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(back->list_VehiclePositions, TextList{"a"});

    const Bytes forward = Replaced(encoded, Of({0x06, 0x12, 0, 0, 0, 0x01, 'a'}), Of({0x09, 0x14, 0, 0, 0}));
    const Result<DozerData> ahead = DataFileReader::Decode(forward);
    ASSERT_TRUE(ahead.ok()) << ahead.error().message;
    EXPECT_EQ(ahead->list_CoinPositions, (TextList{"c", "b"}));
}

TEST(DataFileReader, ReplacesInvalidUtf8AsDotNetDoes) {
    const Bytes stream = Replaced(DataFileWriter::Encode(OneCoin()), Of("1 2 3"), Of({'1', ' ', 0xFF, ' ', '3'}));
    const Result<DozerData> read = DataFileReader::Decode(stream);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read->list_CoinPositions, TextList{"1 \xEF\xBF\xBD 3"});
}

TEST(DataFileReader, RefusesAStreamPastTheSizeLimit) {
    const Bytes huge(DataFileReader::kMaxStreamBytes + 1);
    const Result<DozerData> read = DataFileReader::Decode(huge);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code, DataFileReader::kTooLarge);
}

// A small stream may claim many entries by referring to one long string again and again; the record it
// would build stays within the limits instead.
TEST(DataFileReader, BoundsTextReferencedManyTimes) {
    DozerData data;
    data.list_CoinPositions.assign(5000, std::string(16000, 'z'));
    Bytes stream = DataFileWriter::Encode(data);
    // The second string onward becomes a reference to the first (id 16): 80 MB of text from 80 kB of stream.
    const Bytes first = Concat(Of({0x06, 0x10, 0, 0, 0, 0x80, 0x7D}), Of(std::string(16000, 'z')));
    Bytes shared = first;
    for (int i = 1; i < 5000; ++i) shared = Concat(shared, Of({0x09, 0x10, 0, 0, 0}));
    const Bytes emptyTextArray = Of({0x11, 0x0E, 0, 0, 0, 0, 0, 0, 0});
    const auto start = std::search(stream.begin(), stream.end(), first.begin(), first.end());
    const auto stop = std::search(stream.begin(), stream.end(), emptyTextArray.begin(), emptyTextArray.end());
    ASSERT_NE(start, stream.end());
    ASSERT_NE(stop, stream.end());
    const auto offset = start - stream.begin();
    stream.erase(start, stop);
    stream.insert(stream.begin() + offset, shared.begin(), shared.end());
    const Result<DozerData> read = DataFileReader::Decode(stream);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().code, DataFileReader::kTooLarge) << read.error().message;
}

}  // namespace
