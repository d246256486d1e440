#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/AdManager.h"
#include "backend/PlayfabManager.h"
#include "machine/GameManager.h"
#include "persistence/DataManager.h"
#include "platform/adsdk/LocalAdNetwork.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/device/MainThreadQueue.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/LevelManager.h"
#include "rewards/NeedyCoin.h"
#include "scenes/AdCardPresenter.h"
#include "scenes/AdCardView.h"
#include "support/GameHarness.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingAudioDevice.h"
#include "ui/ToastMessage.h"
#include "ui/UIManager.h"

namespace {

constexpr float kAdvertSeconds = 4.0f;

// The game as the app runs it, with the embedded ad network and its card: the player taps a HUD advert button,
// watches or skips the card, and the game pays or not.
class AdvertRewardsTest : public testing::Test {
protected:
    AdvertRewardsTest() : game(7u) {
        Audio::Install(audio);
        game.engine().AddSystem(std::make_unique<MainThreadQueue>());
        LocalAdNetworkSettings adverts;
        adverts.fillRate = 1.0f;
        adverts.advertSeconds = kAdvertSeconds;
        adverts.revenuePerImpression = 0.02;
        adverts.seed = 5;
        auto presenter = std::make_unique<AdCardPresenter>();
        card = presenter.get();
        game.engine().AddSystem(std::make_unique<LocalAdNetwork>(adverts)).SetPresenter(std::move(presenter));
        analytics = &game.engine().AddSystem(std::make_unique<RecordingAnalytics>());
        game.engine().scene().CreateObject("Services")->AddComponent<AdManager>()->rewardedAdUnitId = "rewarded";
        game.StartScenes();
        Run(GameHarness::kFrame * 2);  // the start-up scene opens the game scene, which starts
        // Out of reach, so that no level-completed panel comes over the HUD's buttons.
        PlayfabManager::Instance()->currentLevelData = {{1, 50, 1000000}, {2, 60, 2000000}};
        LevelManager::Instance()->GetLevelXP();
        Run(1.5f);  // the first advert fills
    }
    ~AdvertRewardsTest() override { Audio::Uninstall(audio); }

    void Run(float seconds) { game.Run(seconds); }
    void Tap(const GameObject& object) {
        game.TapOn(object);
        Run(GameHarness::kFrame * 3);  // the click, then the events it posted
    }
    void TapHudButton(const char* name) {
        GameObject* button = game.engine().scene().Find(name);
        ASSERT_NE(button, nullptr) << name;
        Tap(*button);
        ASSERT_NE(card->view(), nullptr);
        ASSERT_TRUE(card->view()->isShown()) << "the advert opened";
    }
    void CloseCard() { Tap(card->view()->closeButton()->gameObject()); }
    int BigCoins() const {
        int count = 0;
        for (const GameObject* coin : game.objects().coinContainer->transform().children())
            count += coin->CompareTag("BigCoin");
        return count;
    }

    RecordingAudioDevice audio;  // before the game: its sources stop their voices as the scene goes
    GameHarness game;
    AdCardPresenter* card = nullptr;
    RecordingAnalytics* analytics = nullptr;
};

TEST_F(AdvertRewardsTest, WatchingTheFreeBillsAdvertPaysOneOrTwoGemsWithItsToast) {
    const std::int32_t gems = DataManager::Instance()->gems;
    TapHudButton("FreeDollarButton");
    Run(kAdvertSeconds / 2);
    EXPECT_EQ(DataManager::Instance()->gems, gems) << "nothing before the end of the advert";
    Run(kAdvertSeconds / 2 + 0.2f);
    CloseCard();
    const std::int32_t earned = DataManager::Instance()->gems - gems;
    EXPECT_TRUE(earned == 1 || earned == 2) << earned;
    EXPECT_EQ(UIManager::Instance()->txt_Gems->text, std::to_string(gems + earned));
    EXPECT_EQ(ToastMessage::Instance()->toastMessage->text, "Earned +" + std::to_string(earned) + " Dollars!");
    ASSERT_EQ(analytics->revenues.size(), 1u);
    EXPECT_DOUBLE_EQ(analytics->revenues[0].revenue, 0.02);
}

TEST_F(AdvertRewardsTest, SkippingTheGiantCoinAdvertDropsNothingAndWatchingTheNextDropsOne) {
    const int before = BigCoins();
    TapHudButton("GiantCoinButton");
    Run(1.0f);
    CloseCard();
    Run(kAdvertSeconds);
    EXPECT_EQ(BigCoins(), before);

    Run(1.5f);  // the next advert fills
    TapHudButton("GiantCoinButton");
    Run(kAdvertSeconds + 0.2f);
    EXPECT_EQ(BigCoins(), before + 1);
    CloseCard();
    Run(1.0f);
    EXPECT_EQ(BigCoins(), before + 1) << "closing a finished card pays nothing more";
}

// The whole road of an empty wallet: the tap opens the out-of-coins offer, its Watch button plays the network's
// card, and watching it to the end pays the coins offered.
TEST_F(AdvertRewardsTest, AnEmptyWalletsTapOpensTheOfferWhoseAdvertPaysItsCoins) {
    // The pusher stands still, so that no coin it shoves into the trough pays among the offer's coins.
    game.objects().pusher->SetActive(false);
    Run(2.0f);
    GameManager& wallet = *GameManager::Instance();
    wallet.RemoveCoins(wallet.coins, false);
    const glm::vec3 playfield = Camera::main()->WorldToScreenPoint({0.0f, 0.0f, 2.0f});
    game.taps().Tap({playfield.x, playfield.y});
    Run(1.0f);
    NeedyCoin* offer = NeedyCoin::Instance();
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(offer->gameObject().activeSelf());
    const std::int32_t amount = offer->amount;
    EXPECT_GT(amount, 0);

    Tap(*offer->gameObject().FindChild("Popup")->FindChild("PrimaryButton"));
    ASSERT_TRUE(card->view() && card->view()->isShown()) << "the advert opened";
    Run(kAdvertSeconds / 2);
    EXPECT_EQ(wallet.coins, 0) << "nothing before the end of the advert";
    Run(kAdvertSeconds / 2 + 0.2f);
    CloseCard();
    EXPECT_EQ(wallet.coins, amount);
    EXPECT_EQ(UIManager::Instance()->txt_Coins->text, std::to_string(amount));
    EXPECT_EQ(ToastMessage::Instance()->toastMessage->text, "Earned +" + std::to_string(amount) + " coins!");
    EXPECT_FALSE(offer->gameObject().activeSelf());
}

}  // namespace
