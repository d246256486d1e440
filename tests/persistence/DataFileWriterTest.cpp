/*
 * Checks the encoder alone at fixed offsets of an empty record, then together with the decoder:
 * records are encoded, decoded and compared for equality. A last check encodes one record twice
 * and expects equal bytes. All of this happens in memory, without files.
 */
#include <gtest/gtest.h>

#include <string>

#include "persistence/DataFileReader.h"
#include "persistence/DataFileWriter.h"
#include "persistence/DozerDataSamples.h"

namespace {

TEST(DataFileWriter, AnEmptyRecordHasBinaryFormattersLayout) {
    const std::vector<std::byte> bytes = DataFileWriter::Encode(DozerData{});
    // Sizes and record offsets of the empty record as BinaryFormatter writes it.
    ASSERT_EQ(bytes.size(), 2342u);
    // Indexes without a bounds check, so the size has to be asserted first. The highest offset
    // used below, 0x925, is 2341, the last of the 2342 bytes.
    const auto at = [&](std::size_t offset) { return std::to_integer<int>(bytes[offset]); };
    EXPECT_EQ(at(0x000), 0x00) << "stream header";
    EXPECT_EQ(at(0x011), 0x0C) << "library";
    EXPECT_EQ(at(0x05D), 0x05) << "DozerData class record";
    EXPECT_EQ(at(0x6AE), 0x02) << "library id after the member types";
    EXPECT_EQ(at(0x700), 0x04) << "first List<string>";
    EXPECT_EQ(at(0x7B1), 0x01) << "later lists refer to its class";
    EXPECT_EQ(at(0x835), 0x04) << "first List<int>";
    EXPECT_EQ(at(0x912), 0x11) << "the one shared empty string array";
    EXPECT_EQ(at(0x91B), 0x0F) << "the one shared empty int array";
    EXPECT_EQ(at(0x925), 0x0B) << "message end";
}

struct RoundTripCase {
    const char* name;
    DozerData data;
};

class DataFileRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(DataFileRoundTrip, ReadsBackTheSameRecord) {
    const Result<DozerData> read = DataFileReader::Decode(DataFileWriter::Encode(GetParam().data));
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_TRUE(*read == GetParam().data);
}

// One filled int list among empty lists, with the counts left at their defaults.
DozerData OnlyCollected() {
    DozerData data;
    data.list_CollectedVehicleIndexes = {5};
    return data;
}

// On the text lists resize() adds nulls. A run of 300 is more than a one-byte count can hold, and
// 255 is the most it can. The text after the 300 nulls makes that run end inside the list instead
// of at its end. The index list gets three zeros to go with the three null positions.
DozerData ManyNulls() {
    DozerData data;
    data.list_CoinPositions.resize(300);  // one 0E run
    data.list_CoinPositions.emplace_back("0 0 0");
    data.list_BigCoinPositions.resize(255);  // the longest 0D run
    data.list_VehiclePositions.resize(3);
    data.list_VehicleIndexes.resize(3);
    return data;
}

// The names become part of the test names, so they must be unique and made of characters gtest
// accepts there.
INSTANTIATE_TEST_SUITE_P(Records, DataFileRoundTrip,
                         testing::Values(RoundTripCase{"Empty", DozerData{}},
                                         RoundTripCase{"OnlyCollected", OnlyCollected()},
                                         RoundTripCase{"Realistic300", DozerDataSamples::Realistic(300, 5)},
                                         RoundTripCase{"Large3000", DozerDataSamples::Realistic(3000, 20)},
                                         RoundTripCase{"Awkward", DozerDataSamples::Awkward()},
                                         RoundTripCase{"ManyNulls", ManyNulls()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataFileWriter, IsDeterministic) {
    const DozerData data = DozerDataSamples::Realistic(50, 3);
    EXPECT_EQ(DataFileWriter::Encode(data), DataFileWriter::Encode(data));
}

}  // namespace
