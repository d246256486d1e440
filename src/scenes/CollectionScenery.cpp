/*
 * Builds the collection's popups on the shared popup canvas and hands them to the UIManager and
 * the GiftController. Build runs three panel builders; each makes a card and attaches its popup
 * component before adding the content, because the entries, lock panels and buttons are then
 * stored in that component or bound to it. The cabinet takes its slots, their order and their
 * groups from the scene's VehicleSpawner, and is left out when the scene has none. The HUD's
 * buttons are added last, once the panels are in place.
 */
#include "scenes/CollectionScenery.h"

#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "machine/VehicleSpawner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/MeshPicture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "progression/Achievement.h"
#include "progression/AchievementPopup.h"
#include "progression/GiftController.h"
#include "progression/GiftPopup.h"
#include "progression/VehicleCabinet.h"
#include "scenes/ButtonActions.h"
#include "scenes/GameHud.h"
#include "scenes/PageFlipper.h"
#include "scenes/PopupCards.h"
#include "scenes/UiBuilder.h"
#include "scenes/VehicleLook.h"
#include "ui/SoundManager.h"
#include "ui/UIManager.h"

using namespace UiBuilder;

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};
// Anchors are fractions of the parent, with y growing upwards, so offsets from this one are
// negative to go down into the card.
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec4 kEntry{0.24f, 0.19f, 0.48f, 1.0f};
// Alpha must stay 1: the cover is laid over a finished entry or slot, and only its opacity hides
// the cup or the toy underneath.
constexpr glm::vec4 kLockCover{0.06f, 0.06f, 0.16f, 1.0f};
constexpr glm::vec4 kSoftGrey{0.70f, 0.72f, 0.82f, 1.0f};
constexpr glm::vec4 kUnlockedGreen{0.40f, 0.95f, 0.45f, 1.0f};
constexpr glm::vec4 kAchievementsOrange{0.95f, 0.62f, 0.15f, 1.0f};
constexpr glm::vec4 kCabinetBlue{0.25f, 0.55f, 0.95f, 1.0f};
constexpr glm::vec4 kGiftRed{0.91f, 0.26f, 0.40f, 1.0f};
constexpr glm::vec4 kLockedPurple{0.45f, 0.36f, 0.70f, 1.0f};

// The twelve achievements of the shipped tables, in their order: each asks for more vehicles, coins and levels
// than the one before, so the cups go from bronze to diamond.
struct AchievementLook {
    const char* title;
    glm::vec4 cup;
};
constexpr glm::vec4 kBronze{0.85f, 0.55f, 0.30f, 1.0f};
constexpr glm::vec4 kSilver{0.80f, 0.83f, 0.90f, 1.0f};
constexpr glm::vec4 kGoldCup{1.0f, 0.80f, 0.26f, 1.0f};
constexpr glm::vec4 kDiamond{0.50f, 0.92f, 1.0f, 1.0f};
// The position in this array sets an entry's title, cup, rank number and grid cell, and the
// array's size sets how many entries the panel gets.
constexpr std::array<AchievementLook, 12> kAchievementLooks{{{"First Find", kBronze},
                                                             {"Pocket Fleet", kBronze},
                                                             {"Parking Lot", kBronze},
                                                             {"Toy Garage", kSilver},
                                                             {"Showroom", kSilver},
                                                             {"Road Trip", kSilver},
                                                             {"Convoy", kGoldCup},
                                                             {"Rush Hour", kGoldCup},
                                                             {"Harbour Traffic", kGoldCup},
                                                             {"Depot Master", kDiamond},
                                                             {"Almost Complete", kDiamond},
                                                             {"Lantern Bay Legend", kDiamond}}};

// Both cards fill the popup area (see ScreenLayout), leaving room for the close cross over their corner.
constexpr glm::vec2 kCardSize{952, 984};

// Three columns of four.
constexpr int kEntryColumns = 3;
// The step is the size plus a gap of 12 across and 10 down. Three columns span 2 * 312 + 300 = 924
// of the card's 952, and the fourth row, centred at -312 - 3 * 186 = -870, ends at -958, inside
// the height of 984.
constexpr glm::vec2 kEntrySize{300, 176};
constexpr glm::vec2 kEntryStep{312, 186};
constexpr float kFirstEntryY = -312.0f;  // from the card's top

// The cabinet's pages: four columns of three slots, each naming its rarity group.
constexpr int kSlotColumns = 4;
// Four columns span 3 * 232 + 222 = 918 of 952. The third row is centred at -352 - 2 * 206 = -764
// and ends at -862, which leaves the bottom of the card to the page controls; a fourth row would
// run into them.
constexpr glm::vec2 kSlotSize{222, 196};
constexpr glm::vec2 kSlotStep{232, 206};
constexpr float kFirstSlotY = -352.0f;  // from the card's top
// Indexed by the zero-based group, while VehicleSpawner::Group counts from 1. A larger kGroupCount
// needs a name added here, or the last element is a null pointer that BuildSlot would turn into a
// string.
constexpr std::array<const char*, VehicleSpawner::kGroupCount> kGroupNames{"Common", "Silver", "Blue", "Green",
                                                                           "Red",    "Purple", "Gold", "Rainbow"};
// Three-quarter view from above and in front, the way a toy on a shelf is seen.
const glm::quat kShelfView = EulerDegrees({18.0f, -62.0f, 0.0f});

// The centre of cell `index` of a grid of `columns` from the top middle of a card.
glm::vec2 GridCell(int index, int columns, glm::vec2 step, float firstRowY) {
    // Columns are counted from the middle, so an even number of them gives halves: with four, the
    // first is at -1.5 steps. Entry 5 of the three-column grid is in column 2 and row 1, which
    // gives x = (2 - 1) * 312 = 312 and y = -312 - 186 = -498.
    const float column = static_cast<float>(index % columns) - static_cast<float>(columns - 1) * 0.5f;
    return {column * step.x, firstRowY - step.y * static_cast<float>(index / columns)};
}

Text* SmallLabel(Scene& scene, GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                 glm::vec2 size, std::string text, float fontSize, glm::vec4 color) {
    // The label is returned so that callers can still change what has no parameter here, such as
    // wrapping or the shadow.
    Text* label = Label(*Element(scene, name, parent, anchor, position, size), std::move(text), fontSize);
    label->color = color;
    return label;
}

// An entry: its title over everything, and under it the cup, or the lock with the requirements.
Achievement* BuildAchievementEntry(Scene& scene, GameObject* card, int index) {
    // The index must be within the looks array, as nothing checks it here; the panel's loop runs
    // over the array's own size.
    const AchievementLook& look = kAchievementLooks[static_cast<std::size_t>(index)];
    RectTransform* entry =
        Element(scene, "Achievement", card, kTop, GridCell(index, kEntryColumns, kEntryStep, kFirstEntryY), kEntrySize);
    Fill(*entry, kEntry, 28.0f);
    GameObject* entryObject = &entry->gameObject();
    RectTransform* cup = Element(scene, "Cup", entryObject, kCentre, {-92, -20}, {90, 90});
    Icon(*cup, IconKind::Trophy, look.cup);
    // The rank sits on the cup as its child and counts from 1. Its shadow is made fully
    // transparent, leaving just the dark digits on the metal.
    SmallLabel(scene, &cup->gameObject(), "Rank", kCentre, {0, 13}, {66, 40}, std::to_string(index + 1), 26,
               {0.25f, 0.16f, 0.05f, 1.0f})
        ->shadowColor.a = 0.0f;
    SmallLabel(scene, entryObject, "Unlocked", kCentre, {54, -20}, {190, 40}, "\u2713 UNLOCKED", 25, kUnlockedGreen)
        ->wrap = false;

    // Order matters from here on: the cover is created after the cup and the unlocked label so
    // that it lies over them, and the title after the cover so that it stays readable while the
    // entry is locked.
    RectTransform* lock = Cover(scene, "Lock", entryObject);
    Fill(*lock, kLockCover, 28.0f);
    Icon(*Element(scene, "Padlock", &lock->gameObject(), kCentre, {-118, -20}, {52, 52}), IconKind::Lock);
    Text* requirements =
        SmallLabel(scene, &lock->gameObject(), "Requirements", kCentre, {30, -22}, {236, 110}, "", 23, glm::vec4(1.0f));
    requirements->wrap = false;
    Text* title = Label(*Element(scene, "Title", entryObject, kCentre, {0, 58}, {284, 40}), "", 26);
    title->wrap = false;

    // The title and requirements texts were created empty. The component gets the Text objects to
    // write to, the title as a plain string, and the cover as the object that stands for the
    // locked state.
    Achievement* achievement = entryObject->AddComponent<Achievement>();
    achievement->achievementLabel = look.title;
    achievement->achievementText = title;
    achievement->lockObject = &lock->gameObject();
    achievement->lockText = requirements;
    return achievement;
}

GameObject* BuildAchievementsPanel(Scene& scene, GameObject* canvas) {
    const PopupCards::PopupCard card =
        PopupCards::AddPopupCard(scene, canvas, "AchievementsPanel", kCardSize, kAchievementsOrange, "ACHIEVEMENTS");
    // Off before the entries join, so each takes its title when the panel first opens.
    AchievementPopup* panel = PopupCards::AttachPopup<AchievementPopup>(card);
    GameObject* cardObject = &card.card->gameObject();
    SmallLabel(scene, cardObject, "Hint", kTop, {0, -198}, {860, 36}, "Collect cars, keep coins, climb levels", 28,
               kSoftGrey);
    // The popup's list is filled in table order, so achievement i of the popup is also look i and
    // rank i + 1.
    for (int i = 0; i < static_cast<int>(kAchievementLooks.size()); ++i) {
        panel->achievements.emplace_back(BuildAchievementEntry(scene, cardObject, i));
    }
    ButtonActions::OnPress(*PopupCards::CloseCross(scene, *card.card), *panel, &AchievementPopup::Close);
    return card.root;
}

// A slot of the cabinet: the toy's picture from its own mesh on a frame of its group's colour, its number and
// group, and the lock panel over it all, which is returned.
GameObject* BuildSlot(Scene& scene, GameObject* page, int slot, int carIndex, int group, const GameObject& vehicle) {
    RectTransform* frame =
        Element(scene, "Slot", page, kTop, GridCell(slot, kSlotColumns, kSlotStep, kFirstSlotY), kSlotSize);
    Fill(*frame, kEntry, 24.0f);
    GameObject* frameObject = &frame->gameObject();
    // The group is zero-based here too. Its first paint colours both the rim and the group's name,
    // so the two match.
    const glm::vec4 paint = VehicleLook::Paint(group, 0).color;
    Fill(*Cover(scene, "Rim", frameObject), paint, 24.0f)->outlineWidth = 5.0f;

    MeshPicture* picture =
        Element(scene, "Picture", frameObject, kCentre, {0, 14}, {206, 130})->gameObject().AddComponent<MeshPicture>();
    // The mesh and material are read once, now. A renderer given another mesh afterwards would not
    // change the picture, which is why the vehicles have to be dressed first. A vehicle without a
    // renderer still gets its slot, with no mesh set.
    if (const MeshRenderer* look = vehicle.GetComponent<MeshRenderer>()) {
        picture->mesh = look->mesh;
        picture->material = look->material;
    }
    picture->turn = kShelfView;
    // Index 0 reads "#1". The number is written twice, on the slot and again on the lock panel,
    // because the opaque cover hides the first one.
    const std::string number = fmt::format("#{}", carIndex + 1);
    SmallLabel(scene, frameObject, "Number", {0.0f, 1.0f}, {38, -20}, {66, 34}, number, 22, kSoftGrey);
    SmallLabel(scene, frameObject, "Group", {0.5f, 0.0f}, {0, 24}, {206, 38},
               kGroupNames[static_cast<std::size_t>(group)], 24, paint);

    // Added last so that it covers the picture, the number and the group name; hiding this one
    // object uncovers the whole slot.
    RectTransform* lock = Cover(scene, "LockPanel", frameObject);
    Fill(*lock, kLockCover, 24.0f);
    Icon(*Element(scene, "Padlock", &lock->gameObject(), kCentre, {0, 14}, {80, 80}), IconKind::Lock);
    SmallLabel(scene, &lock->gameObject(), "Number", {0.5f, 0.0f}, {0, 26}, {160, 38}, number, 24, kSoftGrey);
    return &lock->gameObject();
}

PageFlipper* BuildPageControls(Scene& scene, GameObject* card) {
    PageFlipper* pager = card->AddComponent<PageFlipper>();
    // Both buttons differ only in name, side, arrow and the method they call, so the method is
    // passed as a member pointer. The lambda captures by reference and must not be kept beyond
    // this function.
    const auto flipButton = [&](const char* name, float x, const char* arrow, void (PageFlipper::*flip)()) {
        Button* button = CaptionButton(scene, name, card, {0.5f, 0.0f}, {x, 64}, kCabinetBlue, arrow, {130, 90}, 52);
        ButtonActions::OnPress(*button, *pager, flip, ButtonActions::kClicks);
        return button;
    };
    pager->previousButton = flipButton("PreviousPage", -280, "\u25C0", &PageFlipper::PreviousPage);
    pager->nextButton = flipButton("NextPage", 280, "\u25B6", &PageFlipper::NextPage);
    // Empty until the pager has pages; BuildCabinet calls ShowPage once they are all added.
    pager->pageLabel = Label(*Element(scene, "PageLabel", card, {0.5f, 0.0f}, {0, 64}, {300, 80}), "", 44);
    return pager;
}

GameObject* BuildCabinet(Scene& scene, GameObject* canvas, const VehicleSpawner& spawner) {
    const PopupCards::PopupCard card =
        PopupCards::AddPopupCard(scene, canvas, "VehicleCabinet", kCardSize, kCabinetBlue, "VEHICLE CABINET");
    VehicleCabinet* cabinet = PopupCards::AttachPopup<VehicleCabinet>(card);
    GameObject* cardObject = &card.card->gameObject();
    RectTransform* pill = Element(scene, "Counter", cardObject, kTop, {0, -212}, {300, 64});
    Fill(*pill, PopupCards::kNavy, 32.0f);
    Icon(*Element(scene, "Cup", &pill->gameObject(), {0.0f, 0.5f}, {42, 0}, {54, 54}), IconKind::Trophy, kGoldCup);
    // The text is a fixed starting value, not counted from the spawner's list; the cabinet
    // receives the label to update.
    cabinet->txt_VehiclesUnlocked =
        SmallLabel(scene, &pill->gameObject(), "Count", kCentre, {22, 0}, {210, 60}, "0/41", 44, PopupCards::kGold);

    // The group of each vehicle, from the spawner's groups.
    std::vector<int> groupOf(spawner.all_Vehicles.size(), 0);
    // Group takes 1 to kGroupCount while groupOf holds 0 to kGroupCount - 1. A vehicle found in no
    // group keeps 0 and is shown as Common, and one listed in several takes the last.
    for (int group = 0; group < VehicleSpawner::kGroupCount; ++group) {
        for (const Handle<GameObject>& vehicle : spawner.Group(group + 1)) {
            for (std::size_t i = 0; i < spawner.all_Vehicles.size(); ++i) {
                // Vehicles are matched by object identity, not by name. Two empty handles also
                // match, which does no harm since an empty vehicle gets no slot.
                if (spawner.all_Vehicles[i].Get() == vehicle.Get()) groupOf[i] = group;
            }
        }
    }
    // The pager has to exist before the loop, which adds each new page to it.
    PageFlipper* pager = BuildPageControls(scene, cardObject);
    GameObject* page = nullptr;
    for (std::size_t i = 0; i < spawner.all_Vehicles.size(); ++i) {
        const int slot = static_cast<int>(i) % CollectionScenery::kSlotsPerPage;
        // Index 0 always lands here, so page is set before the first slot is built. With 41
        // vehicles the pages hold 12, 12, 12 and 5; index 40 is slot 4 of the fourth page, the
        // first cell of its second row.
        if (slot == 0) {
            page = &Cover(scene, "Page", cardObject)->gameObject();
            pager->pages.emplace_back(page);
        }
        const GameObject* vehicle = spawner.all_Vehicles[i].Get();
        // A missing vehicle still adds an empty entry and leaves its cell blank, so that lock
        // panel i keeps belonging to vehicle i.
        cabinet->all_LockPanels.emplace_back(
            vehicle ? BuildSlot(scene, page, slot, static_cast<int>(i), groupOf[i], *vehicle) : nullptr);
    }
    // One status per lock panel, all locked to begin with; the two lists must stay the same
    // length.
    cabinet->all_UnlockStatus.assign(cabinet->all_LockPanels.size(), false);
    // Must follow the loop and BuildPageControls, so that the pager has its pages, buttons and
    // label when it shows the first page.
    pager->ShowPage(0);
    ButtonActions::OnPress(*PopupCards::CloseCross(scene, *card.card), *cabinet, &VehicleCabinet::OnClick_Close);
    return card.root;
}

// The card offering the gift, and the card saying from which level it comes; the popup shows one of them.
GiftPopup* BuildGiftPopup(Scene& scene, GameObject* canvas, GiftController& gifts) {
    const PopupCards::PopupCard offer =
        PopupCards::AddPopupCard(scene, canvas, "GiftPopup", {880, 900}, kGiftRed, "SURPRISE GIFT!");
    // A second card under the same root, so both share one popup and differ only in which card is
    // visible.
    RectTransform* locked =
        PopupCards::AddCard(scene, offer.root, "LockedPopup", {880, 900}, kLockedPurple, "SURPRISE GIFT");
    GiftPopup* popup = PopupCards::AttachPopup<GiftPopup>(offer);
    popup->giftPopup = &offer.card->gameObject();
    popup->lockedPopup = &locked->gameObject();
    popup->giftController = &gifts;

    GameObject* offerObject = &offer.card->gameObject();
    Icon(*Element(scene, "Gift", offerObject, kTop, {0, -330}, {240, 240}), IconKind::Gift);
    Label(*Element(scene, "Message", offerObject, kCentre, {0, -110}, {760, 160}),
          "A surprise is waiting for you!\nClaim it to open it.", 44);
    ButtonActions::OnPress(*PopupCards::PrimaryButton(scene, *offer.card, PopupCards::kCollectGreen, "Claim"), *popup,
                           &GiftPopup::ClaimButton);
    ButtonActions::OnPress(*PopupCards::CloseCross(scene, *offer.card), *popup, &GiftPopup::Close);

    GameObject* lockedObject = &locked->gameObject();
    RectTransform* gift = Element(scene, "Gift", lockedObject, kTop, {0, -330}, {240, 240});
    // The same gift icon as on the offer, with a grey colour and a padlock over its corner.
    Icon(*gift, IconKind::Gift, {0.55f, 0.55f, 0.65f, 1.0f});
    Icon(*Element(scene, "Padlock", &gift->gameObject(), kCentre, {85, -70}, {120, 120}), IconKind::Lock);
    popup->lockedText = Label(*Element(scene, "LockedText", lockedObject, kCentre, {0, -118}, {640, 160}), "", 46);
    // On this card the button and the cross do the same thing: both only close, and the claim
    // action is bound on the offer card alone.
    ButtonActions::OnPress(*PopupCards::PrimaryButton(scene, *locked, PopupCards::kAdvertBlue, "OK"), *popup,
                           &GiftPopup::Close);
    ButtonActions::OnPress(*PopupCards::CloseCross(scene, *locked), *popup, &GiftPopup::Close);
    return popup;
}

}  // namespace

void CollectionScenery::Build(Scene& scene, UIManager& ui, GiftController& gifts) {
    GameObject* canvas = PopupCards::PopupCanvas(scene);
    ui.panel_Achievements = BuildAchievementsPanel(scene, canvas);
    // Without a spawner panel_Cabinet is left as it was, while the achievements and the gift popup
    // are still built.
    if (const VehicleSpawner* spawner = scene.FindObjectOfType<VehicleSpawner>()) {
        ui.panel_Cabinet = BuildCabinet(scene, canvas, *spawner);
    }
    // The link goes both ways: the popup was given the controller while being built, and the
    // controller gets the popup here.
    gifts.giftPopup = BuildGiftPopup(scene, canvas, gifts);
    GameHud::BuildPanelButtons(scene);
    // The callback outlives this function, so it holds a handle by value instead of the reference.
    // If the controller is gone, a press still plays the sound but opens nothing.
    const Handle<GiftController> controller(&gifts);
    GameHud::BuildGiftButton(scene, gifts, [controller] {
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonSound();
        if (GiftController* open = controller.Get()) open->OpenGiftPopup();
    });
}
