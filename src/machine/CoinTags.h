#pragma once

/// Object tags of what lies on the playfield, compared exactly by the collectors and the snapshot.
namespace CoinTags {
inline constexpr const char* kCoin = "Coin";
inline constexpr const char* kBigCoin = "BigCoin";
inline constexpr const char* kBlueCoin = "BlueCoin";
inline constexpr const char* kGreenCoin = "GreenCoin";
inline constexpr const char* kRedCoin = "RedCoin";
inline constexpr const char* kPinkCoin = "PinkCoin";
inline constexpr const char* kPurpleCoin = "PurpleCoin";
inline constexpr const char* kXPCoin = "XPCoin";
inline constexpr const char* kCar = "Car";
/// Contacts with objects of this tag do not count as a coin's landing.
inline constexpr const char* kWall = "Wall";
}  // namespace CoinTags
