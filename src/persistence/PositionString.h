#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

/// The text form of a position in the snapshot: "x y z", each number as .NET writes a float with its
/// default format ("G": at most seven significant digits, E+07 / E-05 exponents beyond that range) in the
/// invariant culture. The convention is fixed (decimal point, no group separator) in both directions, so a
/// save reads back whatever the machine's locale.
namespace PositionString {

std::string Format(glm::vec3 position);
/// Appends one number in the form above.
void AppendNumber(std::string& out, float value);
std::string FormatNumber(float value);

/// Splits at every single space (two in a row leave an empty part, which does not parse) and reads the
/// first three parts; later parts are ignored. Empty when fewer than three numbers are there.
std::optional<glm::vec3> Parse(std::string_view text);
/// The same, leaving the parts of the split in `parts` (reused from string to string).
std::optional<glm::vec3> Parse(std::string_view text, std::vector<std::string>& parts);
/// Splits at each of the first three single spaces, keeping empty parts; what follows the third space stays
/// one fourth part.
void Split(std::string_view text, std::vector<std::string>& parts);
/// One finite number: optional blanks, an optional sign, digits with an optional decimal point, an
/// optional exponent, optional blanks. Out-of-range values are refused; too small ones become zero.
std::optional<float> ParseNumber(std::string_view text);

}  // namespace PositionString
