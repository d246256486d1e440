/*
 * Opens a vehicle cabinet built in code and checks which lock panels it switches off and what its
 * counter text says. The input is the data store's list of collected indexes, which a test writes
 * directly or grows through CheckAndAddCar. Open then makes the cabinet read that list, and
 * Uncovered and the counter text give the result. A change to the list is checked after the next
 * Open, so each test sets the list first and opens afterwards.
 */
#include <set>
#include <string>
#include <vector>

#include "ProgressionFixture.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "progression/VehicleCabinet.h"

namespace {

// Slots run from 0 to 40, so 40 is the last index with a panel and 41 the first without one.
constexpr int kSlots = 41;

// The cabinet over the progression's managers, closed, with a lock panel for each of the 41 vehicles.
class VehicleCabinetTest : public ProgressionFixture {
protected:
    VehicleCabinetTest() {
        cabinet = AddClosedPopup<VehicleCabinet>("VehicleCabinet");
        GameObject* card = cabinet->popup.Get();
        cabinet->txt_VehiclesUnlocked = scene.CreateObject("Counter", card)->AddComponent<Text>();
        for (int i = 0; i < kSlots; ++i) cabinet->all_LockPanels.emplace_back(scene.CreateObject("Lock", card));
        cabinet->all_UnlockStatus.assign(kSlots, false);
        Frame();  // the data store's start-up
    }

    void Open() { Reopen(*cabinet); }
    // Reads the result back from the panels themselves: a slot is uncovered when its lock panel is
    // inactive.
    std::set<int> Uncovered() const {
        std::set<int> slots;
        for (int i = 0; i < kSlots; ++i) {
            if (!cabinet->all_LockPanels[static_cast<std::size_t>(i)]->activeSelf()) slots.insert(i);
        }
        return slots;
    }

    VehicleCabinet* cabinet = nullptr;
};

struct CollectionCase {
    const char* name;
    std::vector<std::int32_t> collected;
    std::set<int> uncovered;
    const char* counter;
};

class CabinetSlots : public VehicleCabinetTest, public testing::WithParamInterface<CollectionCase> {};

TEST_P(CabinetSlots, UncoverTheCollectedVehiclesAndCountThem) {
    // Left over from an earlier opening: every opening starts from the list again.
    data->data.list_CollectedVehicleIndexes = {1, 2, 3, 4};
    Open();
    data->data.list_CollectedVehicleIndexes = GetParam().collected;
    Open();
    EXPECT_EQ(Uncovered(), GetParam().uncovered);
    EXPECT_EQ(cabinet->txt_VehiclesUnlocked->text, GetParam().counter);
}

INSTANTIATE_TEST_SUITE_P(Lists, CabinetSlots,
                         testing::Values(CollectionCase{"NothingCollected", {}, {}, "0/41"},
                                         CollectionCase{"FirstMiddleAndLast", {0, 5, 40}, {0, 5, 40}, "3/41"},
                                         // A file written by hand, or by another build, may list a vehicle twice.
                                         CollectionCase{"TheSameVehicleListedTwice", {7, 12, 7}, {7, 12}, "2/41"},
                                         CollectionCase{
                                             "IndexesWithoutASlotAreLeftOut", {3, 41, -1, 1000}, {3}, "1/41"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleCabinetTest, AVehicleCollectedTwiceBetweenOpeningsIsUncoveredAndCountedOnce) {
    data->CheckAndAddCar(12);
    Open();
    EXPECT_EQ(Uncovered(), (std::set<int>{12}));
    // The repeated 12 must neither add to the count nor cover the slot again; with 30 the expected
    // count is 2, not 3.
    data->CheckAndAddCar(12);
    data->CheckAndAddCar(30);
    Open();
    EXPECT_EQ(Uncovered(), (std::set<int>{12, 30}));
    EXPECT_EQ(cabinet->txt_VehiclesUnlocked->text, "2/41");
}

TEST_F(VehicleCabinetTest, TheTotalStaysFortyOneWhateverTheNumberOfSlots) {
    cabinet->all_LockPanels.resize(10);
    // Both lists shrink together, as the constructor sized them together.
    cabinet->all_UnlockStatus.assign(10, false);
    // With ten slots the last index is 9, so 2 and 9 count and 20 is left out, while the text
    // still ends in 41.
    data->data.list_CollectedVehicleIndexes = {2, 9, 20};
    Open();
    EXPECT_EQ(cabinet->txt_VehiclesUnlocked->text, "2/41");
}

}  // namespace
