#pragma once

#include <glm/exponential.hpp>
#include <glm/vec3.hpp>

/// Colours are written in sRGB (as colour pickers and hex codes give them); light adds up in linear values.
/// The lit shader encodes with the same 2.2 power, so a colour round-trips unchanged.
inline glm::vec3 SrgbToLinear(glm::vec3 srgb) { return glm::pow(glm::max(srgb, glm::vec3(0.0f)), glm::vec3(2.2f)); }
