#pragma once

/// The procedural pictures an image can show instead of a plain or rounded rectangle.
enum class IconKind {
    None,    ///< no picture: the image is its rectangle, solid or rounded
    Coin,    ///< a gold coin with a rim and a raised ring
    Gem,     ///< a cut green gem
    Lock,    ///< a padlock
    Gift,    ///< a wrapped present with a bow
    Circle,  ///< a plain disc (for round buttons and particles)
    Play,    ///< a play triangle (advert badges)
    Cross,   ///< a close cross
    Hand,    ///< a hand pointing up with its index finger, as if to tap (the tutorial)
    Trophy,  ///< a cup on a plinth, white so it takes the image's colour (bronze, silver, gold)
};
