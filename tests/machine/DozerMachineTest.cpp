#include <gtest/gtest.h>

#include <memory>

#include "MachineFixture.h"
#include "machine/Coin.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace {

// The floor is the only object the fixture puts on this layer, so the next layer up serves as one
// that no ray can hit.
constexpr int kTapLayer = 8;

// Stands in for the interface layer: takes every press that lands in the top band of the screen.
class TopBandInterface final : public EngineSystem {
public:
    void SampleInput() override {
        // On the 960 high test screen the band starts above 768, so a press at y 900 is taken.
        if (Input::GetMouseButtonDown(0) && Input::mousePosition().y > Screen::height() * 0.8f) {
            Input::MarkPointerTakenByInterface();
        }
    }
};

// Counts activations of the out-of-coins offer.
class OpenCounter final : public ComponentT<OpenCounter> {
public:
    int* opened = nullptr;
    void OnEnable() override {
        // The counter may be enabled before the test has given it a pointer, and counts nothing
        // until then.
        if (opened) ++*opened;
    }
};

class DozerMachineTest : public MachineFixture {
protected:
    DozerMachineTest() {
        auto source = std::make_unique<ScriptedInput>();
        // Ownership moves to the input system in the next step, so the raw pointer is kept for
        // scripting taps. It stays valid as long as the engine does.
        input = source.get();
        engine.AddSystem(std::make_unique<InputSystem>(std::move(source)));
        // Added after the input system, because it looks at the press which that system samples.
        engine.AddSystem(std::make_unique<TopBandInterface>());
        Screen::SetSize(540, 960);

        GameObject* floor = scene.CreateObject("Playfield");
        floor->layer = kTapLayer;
        // The box is 0.5 thick and centred at -0.25, which puts its top at y 0. World points with
        // y 0 are therefore on the surface that the ray hits.
        floor->transform().SetPosition({0, -0.25f, 0});
        floor->AddComponent<BoxCollider>()->size = {200, 0.5f, 200};
        dozer->platform = Physics::LayerBit(kTapLayer);

        GameObject* cameraObject = scene.CreateObject("Main Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->transform().SetPosition({0, 12, 14});
        cameraObject->transform().SetEulerAngles({40, 180, 0});
        camera = cameraObject->AddComponent<Camera>();
        Frame();
        // Five coins after start-up: enough for the repeated taps, and few enough to run out.
        game->AddCoins(5 - game->coins, false);
    }

    // Turns a world point into the screen position that covers it, so the tap's ray comes back to
    // that point. The point must be in the camera's view and below the interface band.
    void TapWorld(glm::vec3 world) {
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        input->Tap({screen.x, screen.y});
        Frame();
    }

    // New coins are appended to the container, so the last child is the newest. It is null on an
    // empty playfield, which is why callers check the count first.
    GameObject* LastCoin() const {
        const int count = coinContainer->transform().childCount();
        return count > 0 ? coinContainer->transform().GetChild(count - 1) : nullptr;
    }

    ScriptedInput* input = nullptr;
    Camera* camera = nullptr;
};

struct ClampCase {
    const char* name;
    glm::vec3 hit;
    glm::vec3 placed;
};

class DropClamp : public DozerMachineTest, public testing::WithParamInterface<ClampCase> {};

TEST_P(DropClamp, PlacesThePaidCoinInsideTheDropAreaAtHeightFive) {
    dozer->SpawnCoin(GetParam().hit);
    ASSERT_EQ(CoinsOnPlayfield(), 1);
    EXPECT_TRUE(NearlyEqual(LastCoin()->transform().position(), GetParam().placed, 1e-5f));
    EXPECT_TRUE(LastCoin()->CompareTag("Coin"));
    EXPECT_EQ(game->coins, 4);
    EXPECT_EQ(Preferences::GetInt("Coins"), 4);
}

INSTANTIATE_TEST_SUITE_P(Taps, DropClamp,
                         testing::Values(ClampCase{"PastFrontAndRight", {3.1f, 0.0f, 7.0f}, {2.3f, 5, 6.2f}},
                                         ClampCase{"LeftAndFarBackHasNoLowerZ", {-5, 0, -1}, {-2.3f, 5, -1}},
                                         ClampCase{"InsideKeepsXZ", {1.0f, 0.6f, 3.0f}, {1.0f, 5, 3.0f}},
                                         ClampCase{"OnTheLimits", {-2.3f, 2.0f, 6.2f}, {-2.3f, 5, 6.2f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DozerMachineTest, TapOnThePlayfieldDropsACoinWhereTheRayHit) {
    TapWorld({1.0f, 0.0f, 2.0f});
    ASSERT_EQ(CoinsOnPlayfield(), 1);
    const glm::vec3 placed = LastCoin()->transform().position();
    // The point has gone to the screen and back through the camera, so a small error is allowed.
    EXPECT_NEAR(placed.x, 1.0f, 0.02f);
    EXPECT_NEAR(placed.z, 2.0f, 0.02f);
    EXPECT_FLOAT_EQ(placed.y, 5.0f);
    EXPECT_EQ(game->coins, 4);
}

TEST_F(DozerMachineTest, PressTakenByTheInterfaceDropsNothingAndCostsNothing) {
    // Shows that the same press would have reached the playfield. Otherwise the test could pass
    // because the ray missed.
    RaycastHit below;
    ASSERT_TRUE(Physics::Raycast(camera->ScreenPointToRay({270.0f, 900.0f}), below, 200.0f, dozer->platform))
        << "the press lies over the playfield";
    input->Tap({270.0f, 900.0f});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the press happened";
    EXPECT_TRUE(Input::pointerTakenByInterface());
    EXPECT_EQ(CoinsOnPlayfield(), 0);
    EXPECT_EQ(game->coins, 5);
    // With an empty wallet, a press that got through would open the offer, so the second tap
    // covers that path too.
    game->AddCoins(-game->coins, false);
    input->Tap({270.0f, 900.0f});
    Frame();
    EXPECT_FALSE(offer->activeSelf()) << "nor does it open the offer";
}

TEST_F(DozerMachineTest, TapThatMissesThePlayfieldLayerIsIgnored) {
    dozer->platform = Physics::LayerBit(kTapLayer + 1);
    TapWorld({0, 0, 2});
    EXPECT_EQ(CoinsOnPlayfield(), 0);
    EXPECT_EQ(game->coins, 5);
}

TEST_F(DozerMachineTest, EveryPressDropsOneCoinWithNoRateLimit) {
    // The taps come on five consecutive frames, and the five coins in the wallet pay for them
    // exactly.
    for (int i = 0; i < 5; ++i) TapWorld({0, 0, 1.0f + i * 0.5f});
    EXPECT_EQ(CoinsOnPlayfield(), 5);
    EXPECT_EQ(game->coins, 0);
}

TEST_F(DozerMachineTest, EmptyWalletOpensTheOfferOnceAndChargesNothing) {
    int opened = 0;
    offer->AddComponent<OpenCounter>()->opened = &opened;
    // With one coin left, the first tap is still paid for, the second opens the offer, and the
    // third finds it open and must not open it again.
    game->AddCoins(1 - game->coins, false);
    TapWorld({0, 0, 2});
    EXPECT_EQ(CoinsOnPlayfield(), 1);
    EXPECT_EQ(game->coins, 0);
    EXPECT_FALSE(offer->activeSelf());
    TapWorld({0, 0, 2});
    EXPECT_TRUE(offer->activeSelf());
    TapWorld({0, 0, 2});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(CoinsOnPlayfield(), 1);
    EXPECT_EQ(game->coins, 0);
    EXPECT_EQ(Preferences::GetInt("Coins"), 0);
}

TEST_F(DozerMachineTest, ShowerRainsFifteenFreeCoinsOverOneAndAHalfSecondsInsideItsBand) {
    dozer->CoinShower();
    EXPECT_EQ(CoinsOnPlayfield(), 1) << "the first coin falls at once";
    // Fifteen coins in one and a half seconds means one about every tenth, so the last falls near
    // 1.4 seconds. The further second shows that no sixteenth follows.
    Run(1.45f);
    EXPECT_EQ(CoinsOnPlayfield(), 15);
    Run(1.0f);
    EXPECT_EQ(CoinsOnPlayfield(), 15);
    EXPECT_EQ(game->coins, 5) << "a shower costs nothing";
    // coinSpawnPos holds the place chosen last, so these limits are checked on one coin of the
    // shower.
    EXPECT_EQ(dozer->coinSpawnPos.y, 7.0f);
    EXPECT_GE(dozer->coinSpawnPos.z, 2.5f);
    EXPECT_LE(dozer->coinSpawnPos.z, 4.7f);
    EXPECT_LE(std::abs(dozer->coinSpawnPos.x), 2.3f);
}

TEST_F(DozerMachineTest, TwoShowersHalfASecondApartAddUpToThirtyCoinsWithinTwoSeconds) {
    dozer->CoinShower();
    Run(0.5f);
    // Starts while the first shower is still running. The second must neither replace nor shorten
    // it, so the total is 15 plus 15.
    dozer->CoinShower();
    Run(1.5f);
    EXPECT_EQ(CoinsOnPlayfield(), 30);
    EXPECT_EQ(game->coins, 5);
    EXPECT_EQ(CoinLedger::Instance()->coinsCreated, 30);
}

TEST_F(DozerMachineTest, ShowerEndsWithItsMachine) {
    dozer->CoinShower();
    Run(0.3f);
    // Read just before the machine is destroyed, so the check does not depend on how many coins
    // had fallen by then.
    const int before = CoinsOnPlayfield();
    Destroy(&dozer->gameObject());
    Run(2.0f);
    EXPECT_EQ(CoinsOnPlayfield(), before);
}

// The drop sound's behaviour: armed through "Wall" contacts, gone after the first other contact.
class CoinLanding : public MachineFixture {
protected:
    CoinLanding() {
        // The fixture's coin template has no Coin component. It has to be added before Place,
        // because the copy takes its components from the template.
        dozer->coin->AddComponent<Coin>();
        wallPiece = scene.CreateObject("SideWall");
        wallPiece->tag = "Wall";
        floorPiece = scene.CreateObject("Floor");
        coin = Place(*dozer->coin.Get(), {0, 5, 0});
    }
    // Armed means that the component is still attached; losing it is how a coin goes silent.
    bool Armed() const { return coin->GetComponent<Coin>() != nullptr; }

    GameObject* wallPiece = nullptr;
    GameObject* floorPiece = nullptr;
    GameObject* coin = nullptr;
};

TEST_F(CoinLanding, StaysArmedThroughWallContactsAndDisarmsOnTheFirstOther) {
    Touch(*coin, *wallPiece);
    // The frame gives a removal time to be carried out before Armed looks for the component.
    Frame();
    Touch(*coin, *wallPiece);
    Frame();
    EXPECT_TRUE(Armed());
    Touch(*coin, *floorPiece);
    Frame();
    EXPECT_FALSE(Armed());
    EXPECT_FALSE(coin->isDestroyed()) << "the coin itself stays";
}

TEST_F(CoinLanding, DisarmsWithSoundOffSoOldCoinsStaySilentLater) {
    // Disarming must not depend on the sound setting. If it did, this coin would still be armed
    // when the sound returns and would play at some later contact.
    data->soundValue = 0;
    Touch(*coin, *floorPiece);
    Frame();
    data->soundValue = 1;
    EXPECT_FALSE(Armed());
}

TEST_F(CoinLanding, RealLandingOnAFloorDisarmsAndAWallDoesNot) {
    GameObject* floor = scene.CreateObject("RealFloor");
    floor->transform().SetPosition({0, -0.25f, 0});
    floor->AddComponent<BoxCollider>()->size = {10, 0.5f, 10};
    GameObject* sideWall = scene.CreateObject("RealWall");
    sideWall->tag = "Wall";
    sideWall->transform().SetPosition({3, 1, 0});
    sideWall->AddComponent<BoxCollider>()->size = {0.2f, 2, 10};
    // The wall's near face is at x 2.9 and the coin's radius is 0.25, which leaves a gap of 0.05.
    // At 2 units a second it is crossed in about 0.025 seconds, well within the first run.
    GameObject* againstWall = Place(*dozer->coin.Get(), {2.6f, 1.0f, 0});
    againstWall->GetComponent<Rigidbody>()->SetVelocity({2, 0, 0});
    Run(0.2f);
    EXPECT_NE(againstWall->GetComponent<Coin>(), nullptr) << "touching the wall only";
    Run(2.0f);
    EXPECT_EQ(againstWall->GetComponent<Coin>(), nullptr) << "landed on the floor";
    // This is the fixture's own coin, placed at height 5 before the floor was made. It has been
    // falling during both runs and must have landed too.
    EXPECT_FALSE(Armed());
}

}  // namespace
