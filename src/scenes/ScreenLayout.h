#pragma once

#include <glm/vec2.hpp>

/// How the game screen is shared out. Every piece of the interface keeps to its region of the 1080x1920 reference
/// canvas, so that no two pieces that can show at the same time cross; where a region must cover another, the
/// layers decide. Distances are canvas units; "from the top" is measured down from the screen's top edge. A wide
/// window keeps the reference height and adds width at the sides, so the bands below hold there as well; there
/// the side columns move in beside the machine and grow (HudColumn). tests/scenes/HudLayoutTest.cpp holds every
/// piece to its region at 540x960 and 1280x720, with every panel the game will have.
///
/// Layers, back to front (a canvas's sortingOrder):
///   1. kHudLayer: the top bar (balances, level badge and bar, countdown) and the two side columns of buttons.
///   2. kTutorialLayer: the tutorial's hand and hint, in the centre band over the playfield.
///   3. kLevelUpLayer: the level-up sign, in the centre band. Under the popups, so that a level-completed panel (or
///      any popup) opened while the sign fades covers it instead of being drawn through.
///   4. kPopupLayer: every popup. Its backdrop dims the whole screen behind it; its card stays inside the popup
///      area; the popup opened last is in front of the others.
///   5. kToastLayer: both toast channels, in their own bands, which no popup card reaches: a toast raised by an open
///      popup (the coin shop's "+20 Coins!", a link that cannot open) reads over it, and is never hidden by it.
///   6. kAdvertLayer: the advert card, over all of the game.
/// The start-up scene's update prompt and offline overlay (StartupScene's orders) are drawn over every layer of
/// the game but the advert card.
namespace ScreenLayout {

inline constexpr int kHudLayer = 0;
inline constexpr int kTutorialLayer = 5;
inline constexpr int kLevelUpLayer = 10;
inline constexpr int kPopupLayer = 20;
inline constexpr int kToastLayer = 30;
inline constexpr int kAdvertLayer = 1000;

inline constexpr glm::vec2 kReference{1080.0f, 1920.0f};
/// Nothing is drawn closer to the screen's edges.
inline constexpr float kEdgeMargin = 24.0f;

/// The top bar ends here, from the top.
inline constexpr float kTopBarBottom = 240.0f;

/// The general toast's band, across the screen under the top bar, near the counters a reward changes.
inline constexpr float kToastBandTop = 244.0f;
inline constexpr float kToastBandHeight = 200.0f;

/// The side columns: six rows of round buttons down each edge, from kColumnTop; every button has its own row
/// (GameHud's table), kept free until its panel exists.
inline constexpr float kColumnTop = 470.0f;
inline constexpr int kColumnRows = 6;
inline constexpr float kRowStep = 164.0f;
inline constexpr float kButtonSize = 116.0f;
/// From the screen's edge to a button's centre: its caption stays kEdgeMargin from the edge.
inline constexpr float kColumnInset = 124.0f;
inline constexpr glm::vec2 kCaptionSize{200.0f, 40.0f};
inline constexpr float kColumnWidth = 2.0f * kColumnInset;
inline constexpr float kColumnHeight = kColumnRows * kRowStep;

/// The centre band between the columns, over the playfield: half its width, either side of the middle.
inline constexpr float kCentreBandHalfWidth = kReference.x * 0.5f - kColumnWidth - 12.0f;
/// The level-up sign, in the upper part of the centre band.
inline constexpr float kLevelUpSignCentre = 630.0f;  ///< from the top
inline constexpr glm::vec2 kLevelUpSignSize{2.0f * kCentreBandHalfWidth, 300.0f};
/// The tutorial's hand and hint, in the centre band over the middle of the playfield.
inline constexpr float kTutorialTop = 820.0f;
inline constexpr float kTutorialBottom = 1270.0f;
/// The playfield's front edge on the screen, from the top (the camera frames the machine the same on every shape).
inline constexpr float kPlayfieldFrontEdge = 1520.0f;
/// From here to the front edge, where the coins about to fall lie, the centre band stays clear.
inline constexpr float kPlayfieldFrontTop = 1280.0f;

/// Popup cards stay inside this band (from the top), no wider than the screen less its margins.
inline constexpr float kPopupAreaTop = 456.0f;
inline constexpr float kPopupAreaBottom = kPlayfieldFrontEdge;
/// Where a card's centre goes, from the screen's centre (canvas units, y up).
inline constexpr glm::vec2 kPopupCentre{0.0f, kReference.y * 0.5f - (kPopupAreaTop + kPopupAreaBottom) * 0.5f};

/// The coin channel's band, across the screen over the win trough, where the coins it counts land; below the
/// playfield's front edge, which nothing else covers.
inline constexpr float kCoinToastBandTop = 1530.0f;
inline constexpr float kCoinToastBandHeight = 200.0f;

}  // namespace ScreenLayout
