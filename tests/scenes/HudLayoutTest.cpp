#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "progression/GiftController.h"
#include "progression/LevelManager.h"
#include "scenes/GameHud.h"
#include "scenes/ScreenLayout.h"
#include "support/GameHarness.h"
#include "ui/LinkOpener.h"
#include "ui/Popup.h"
#include "ui/ToastMessage.h"
#include "ui/UIManager.h"

namespace {

/// An axis-aligned box on the canvas (units, origin bottom-left, y up).
struct Box {
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};

    bool empty() const { return min.x > max.x; }
    void Add(glm::vec2 point) {
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    void Add(const Box& other) {
        if (!other.empty()) Add(other.min), Add(other.max);
    }
    bool Overlaps(const Box& other, float slack = 0.5f) const {
        return min.x + slack < other.max.x && other.min.x + slack < max.x && min.y + slack < other.max.y &&
               other.min.y + slack < max.y;
    }
};

std::string Describe(const Box& box) {
    return fmt::format("({:.0f}, {:.0f})-({:.0f}, {:.0f})", box.min.x, box.min.y, box.max.x, box.max.y);
}

/// One piece of the interface as the player sees it: everything drawn by an element and the elements below it.
struct Piece {
    std::string name;
    Box box;
};

float Opacity(const GameObject& object) {
    float alpha = 1.0f;
    for (const GameObject* node = &object; node; node = node->transform().parent()) {
        if (const CanvasGroup* group = node->GetComponent<CanvasGroup>()) alpha *= group->alpha;
    }
    return alpha;
}

/// Where a text's characters land, from the pen of each to its advance, between the font's ascender and
/// descender: text that overflows its rectangle counts where it is drawn.
Box InkOf(const Text& text, const Font& font) {
    Box ink;
    const glm::mat3 toCanvas = text.gameObject().GetComponent<RectTransform>()->LocalToCanvas();
    for (const PlacedGlyph& glyph : text.Layout(font).glyphs) {
        const float advance = font.Advance(glyph.codepoint, glyph.size);
        for (const glm::vec2 corner : {glyph.pen + glm::vec2(0.0f, font.descender(glyph.size)),
                                       glyph.pen + glm::vec2(advance, font.ascender(glyph.size))}) {
            ink.Add(glm::vec2(toCanvas * glm::vec3(corner, 1.0f)));
        }
    }
    return ink;
}

/// The box of everything `root` and its active descendants draw: images by their rectangles, texts by their
/// rectangles and their ink (particles are effects, not pieces, and are left out).
Box DrawnBox(const GameObject& root, const Font& font) {
    Box box;
    if (!root.activeSelf() || Opacity(root) <= 0.0f) return box;
    const RectTransform* element = root.GetComponent<RectTransform>();
    const Text* text = root.GetComponent<Text>();
    if (element && (root.GetComponent<UiImage>() || (text && !text->text.empty()))) {
        for (const glm::vec2 corner : element->CanvasCorners()) box.Add(corner);
    }
    if (text && !text->text.empty()) box.Add(InkOf(*text, font));
    for (const GameObject* child : root.transform().children()) box.Add(DrawnBox(*child, font));
    return box;
}

struct ScreenCase {
    int width;
    int height;
    const char* name;
};

// The real game scene with its HUD at a screen size, with every panel there will be: panels that have not been
// built yet stand in as empty objects, so that each button they bring is laid out in its slot.
class HudLayoutTest : public testing::TestWithParam<ScreenCase> {
protected:
    HudLayoutTest() {
        Screen::SetSize(GetParam().width, GetParam().height);
        game.StartScenes();
        game.Run(GameHarness::kFrame * 2);  // the start-up scene opens the game scene, which starts
        // No level-up of the running machine comes between the looks of a case.
        LevelManager::Instance()->pointsToRequireNextLevel = 1000000;
        AddStandInPanels();
        game.Run(1.0f);  // the columns have slid in
    }
    ~HudLayoutTest() override { Screen::SetSize(540, 960); }

    Scene& scene() { return game.engine().scene(); }
    const Font& font() { return *UiSystem::Current()->resources().font(); }
    glm::vec2 canvasSize() { return scene().Find("HudCanvas")->GetComponent<Canvas>()->size(); }

    void AddStandInPanels() {
        UIManager& ui = *UIManager::Instance();
        for (Handle<GameObject>* panel :
             {&ui.panel_Cabinet, &ui.panel_Boosts, &ui.panel_Coins, &ui.panel_Shop, &ui.panel_Settings,
              &ui.panel_fortuneWheel, &ui.panel_Achievements, &ui.panel_coinRules}) {
            if (panel->Get()) continue;
            GameObject* standIn = scene().CreateObject("StandInPanel");
            standIn->SetActive(false);
            *panel = standIn;
        }
        GameHud::BuildPanelButtons(scene());
        GameHud::BuildGiftButton(scene(), *GiftController::Instance(), [] {});
    }

    /// Every piece on screen now, outside the popups: the top bar's, each side button, the toasts, the level-up
    /// sign and the tutorial.
    std::vector<Piece> ShownPieces() {
        std::vector<Piece> pieces;
        const auto add = [&](const GameObject& object) {
            const Box box = DrawnBox(object, font());
            if (!box.empty()) pieces.push_back({object.name, box});
        };
        for (const GameObject* child : scene().Find("HudCanvas")->transform().children()) {
            if (child->name.ends_with("Column")) {
                for (const GameObject* button : child->transform().children()) add(*button);
            } else {
                add(*child);
            }
        }
        for (const char* canvas : {"ToastCanvas", "LevelUpCanvas", "TutorialCanvas"}) {
            if (const GameObject* root = scene().Find(canvas)) {
                for (const GameObject* child : root->transform().children()) add(*child);
            }
        }
        return pieces;
    }

    /// The cards of the popups: each popup opened in turn, as the player would see it once it has grown in.
    std::vector<Piece> PopupCards() {
        std::vector<Piece> cards;
        const std::vector<GameObject*> popups = scene().Find("PopupCanvas")->transform().children();
        for (GameObject* popup : popups) {
            // A popup whose backdrop is a sibling (the coin gift) is its own card.
            const GameObject* card =
                popup->GetComponent<Popup>() && !popup->FindChild("Popup") ? popup : popup->FindChild("Popup");
            if (!card) continue;
            popup->SetActive(true);
            game.Run(0.6f);
            cards.push_back({popup->name, DrawnBox(*card, font())});
            popup->SetActive(false);
        }
        return cards;
    }

    void ExpectNoOverlapsAndClearEdges();
    void ShowEverythingThatCanShowAtOnce(const std::string& generalToast = "Earned +88888 coins!") {
        ToastMessage& toast = *ToastMessage::Instance();
        toast.PlayToastMessage(generalToast);
        toast.PlayCoinToastMessage("+8888 Coins!");
        LevelManager::Instance()->ShowLevelUpEffect();
        game.Run(1.2f);  // the toasts and the sign have popped in; none has begun to fade
    }

    GameHarness game;
};

TEST_P(HudLayoutTest, EveryButtonTheGameWillHaveIsBuiltInItsOwnSlot) {
    std::vector<std::string> buttons;
    for (const char* column : {"LeftColumn", "RightColumn"}) {
        for (const GameObject* button : scene().Find(column)->transform().children()) buttons.push_back(button->name);
    }
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons,
              (std::vector<std::string>{"AchievementsButton", "BoostsButton", "CabinetButton", "CoinRulesButton",
                                        "CoinShopButton", "FortuneWheelButton", "FreeDollarButton", "GiantCoinButton",
                                        "GiftButton", "SettingsButton", "ShopButton", "XPCoinButton"}));
}

// The general toasts at their longest: a reward with a big number, and a link that cannot open.
TEST_P(HudLayoutTest, NoTwoPiecesOverlapAndNoneComesNearTheEdge) {
    ShowEverythingThatCanShowAtOnce();
    ExpectNoOverlapsAndClearEdges();
    ShowEverythingThatCanShowAtOnce(LinkOpener::FailureText("https://" + std::string(200, 'w') + ".example/"));
    ExpectNoOverlapsAndClearEdges();
}

void HudLayoutTest::ExpectNoOverlapsAndClearEdges() {
    const std::vector<Piece> pieces = ShownPieces();
    for (const char* expected : {"CoinCounter", "GemCounter", "LevelBadge", "LevelBar", "RegenCountdown", "Toast",
                                 "CoinToast", "LevelUpSign", "SettingsButton", "GiftButton"}) {
        EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(),
                                [&](const Piece& piece) { return piece.name.starts_with(expected); }))
            << expected << " is on screen";
    }
    const glm::vec2 size = canvasSize();
    // Where the coins about to fall lie: the middle of the playfield's front, which nothing covers.
    const Box front{{size.x * 0.5f - ScreenLayout::kCentreBandHalfWidth, size.y - ScreenLayout::kPlayfieldFrontEdge},
                    {size.x * 0.5f + ScreenLayout::kCentreBandHalfWidth, size.y - ScreenLayout::kPlayfieldFrontTop}};
    constexpr float kSlack = 0.5f;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Box& box = pieces[i].box;
        EXPECT_FALSE(box.Overlaps(front))
            << pieces[i].name << " at " << Describe(box) << " covers the playfield's front";
        EXPECT_TRUE(box.min.x >= ScreenLayout::kEdgeMargin - kSlack &&
                    box.min.y >= ScreenLayout::kEdgeMargin - kSlack &&
                    box.max.x <= size.x - ScreenLayout::kEdgeMargin + kSlack &&
                    box.max.y <= size.y - ScreenLayout::kEdgeMargin + kSlack)
            << pieces[i].name << " at " << Describe(box) << " comes nearer the edge of the " << size.x << "x" << size.y
            << " screen";
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            EXPECT_FALSE(box.Overlaps(pieces[j].box)) << pieces[i].name << " at " << Describe(box) << " overlaps "
                                                      << pieces[j].name << " at " << Describe(pieces[j].box);
        }
    }
}

TEST_P(HudLayoutTest, EveryPopupCardStaysInThePopupAreaClearOfTheToastsOverIt) {
    ShowEverythingThatCanShowAtOnce();
    std::vector<Piece> toasts;
    for (const Piece& piece : ShownPieces()) {
        if (piece.name == "Toast" || piece.name == "CoinToast") toasts.push_back(piece);
    }
    ASSERT_EQ(toasts.size(), 2u);
    const std::vector<Piece> cards = PopupCards();
    EXPECT_GE(cards.size(), 4u) << "the level popups and the settings popup";
    const glm::vec2 size = canvasSize();
    for (const Piece& card : cards) {
        EXPECT_LE(card.box.max.y, size.y - ScreenLayout::kPopupAreaTop + 0.5f) << card.name << Describe(card.box);
        EXPECT_GE(card.box.min.y, size.y - ScreenLayout::kPopupAreaBottom - 0.5f) << card.name << Describe(card.box);
        EXPECT_GE(card.box.min.x, ScreenLayout::kEdgeMargin) << card.name << Describe(card.box);
        EXPECT_LE(card.box.max.x, size.x - ScreenLayout::kEdgeMargin) << card.name << Describe(card.box);
        for (const Piece& toast : toasts) {
            EXPECT_FALSE(card.box.Overlaps(toast.box)) << card.name << " at " << Describe(card.box) << " under "
                                                       << toast.name << " at " << Describe(toast.box);
        }
    }
}

// Back to front: HUD, tutorial, level-up sign, popups, toasts; so a popup opened while the sign fades covers it.
TEST_P(HudLayoutTest, TheLayersGoFromTheHudToTheToasts) {
    std::vector<int> orders;
    for (const char* canvas : {"HudCanvas", "TutorialCanvas", "LevelUpCanvas", "PopupCanvas", "ToastCanvas"}) {
        const GameObject* root = scene().Find(canvas);
        ASSERT_NE(root, nullptr) << canvas;
        orders.push_back(root->GetComponent<Canvas>()->sortingOrder);
    }
    EXPECT_TRUE(std::is_sorted(orders.begin(), orders.end()) &&
                std::adjacent_find(orders.begin(), orders.end()) == orders.end());
    EXPECT_EQ(LevelManager::Instance()->uiParent.Get(), scene().Find("LevelUpCanvas"));
}

// Two level-ups within the sign's three seconds: the newer sign replaces the one still fading, not stacks on it.
TEST_P(HudLayoutTest, ALevelUpDuringTheLastOnesSignReplacesIt) {
    LevelManager::Instance()->ShowLevelUpEffect();
    game.Run(1.0f);
    LevelManager::Instance()->ShowLevelUpEffect();
    game.Run(0.1f);
    int signs = 0;
    for (const GameObject* child : scene().Find("LevelUpCanvas")->transform().children()) {
        signs += child->isDestroyed() ? 0 : 1;
    }
    EXPECT_EQ(signs, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest,
                         testing::Values(ScreenCase{540, 960, "Phone"}, ScreenCase{1280, 720, "Wide"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
