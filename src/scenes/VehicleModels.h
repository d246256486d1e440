#pragma once

#include <array>
#include <cstddef>

/// What a toy vehicle is built as: the hull it rolls on and the body drawn inside it follow from this.
enum class VehicleStyle {
    Car,    ///< a low body with a raked cabin in the middle
    Truck,  ///< a short upright cab between the bonnet and an open load bed
    Bus,    ///< a tall box with a band of windows down its length
};

/// The body shapes the models of each rarity group cycle through, so every group of three or more holds a car, a
/// bus and a truck: overall length, width and height, the share of the length under the roof, and the style.
namespace VehicleModels {

struct Shape {
    float length;
    float width;
    float height;
    float cabin;
    VehicleStyle style;
};

inline constexpr std::array<Shape, 4> kShapes{{{0.62f, 0.32f, 0.22f, 0.5f, VehicleStyle::Car},    // saloon
                                               {0.66f, 0.34f, 0.28f, 0.8f, VehicleStyle::Bus},    // bus
                                               {0.7f, 0.34f, 0.24f, 0.35f, VehicleStyle::Truck},  // pickup
                                               {0.56f, 0.3f, 0.2f, 0.45f, VehicleStyle::Car}}};   // hatchback

/// The shape of model `model` (0: the first of its group).
inline const Shape& ShapeOf(int model) { return kShapes[static_cast<std::size_t>(model) % kShapes.size()]; }

}  // namespace VehicleModels
