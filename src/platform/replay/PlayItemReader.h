#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

/// Reads the members of one item of a play log (an array: an entry's kind and members, or an advert's information)
/// in the order they were written, each checked for its type and range before it becomes a C++ value. The first
/// member that does not fit fails the read, saying which member, what it holds and what it may hold ("call number is
/// -1, expected a whole number from 0 to 4294967295"); reads after a failure return zeros, so a decoder reads as a
/// plain list of calls followed by problem().
class PlayItemReader {
public:
    /// `item` must outlive the reader; the first member read is at `first`.
    PlayItemReader(const nlohmann::json& item, std::size_t first);

    template <class Whole>
    Whole Integer(std::string_view member, Whole lowest = std::numeric_limits<Whole>::min(),
                  Whole highest = std::numeric_limits<Whole>::max()) {
        static_assert(sizeof(Whole) < sizeof(std::uint64_t) || std::is_signed_v<Whole>, "a hash is read by Hash");
        return static_cast<Whole>(ReadWhole(member, lowest, highest));
    }
    /// All 64 bits, as a hash takes them.
    std::uint64_t Hash(std::string_view member);
    /// A finite number within `magnitude` of zero.
    double Number(std::string_view member, double magnitude);
    bool Flag(std::string_view member);
    std::string Text(std::string_view member);
    /// The member, an array of its own, read by a reader that shares this one's failure.
    PlayItemReader Items(std::string_view member);
    /// Fails when members are left: no recording writes more than the entry's own.
    void End();

    /// Fails at `member` unless `fits`, saying that it expected `allowed`.
    void Require(std::string_view member, bool fits, std::string_view allowed);

    /// The first failure, if any.
    const std::optional<std::string>& problem() const { return *failure; }

private:
    PlayItemReader(const nlohmann::json* item, std::size_t first, std::shared_ptr<std::optional<std::string>> failure);

    /// The next member, or null (after saying so) when the item ends first or has failed.
    const nlohmann::json* Next(std::string_view member);
    std::int64_t ReadWhole(std::string_view member, std::int64_t lowest, std::int64_t highest);
    void Refuse(std::string_view member, std::string_view found, std::string_view allowed);

    const nlohmann::json* item;  ///< null when what should be an array is not
    std::size_t at;
    std::shared_ptr<std::optional<std::string>> failure;  ///< shared with the readers of nested items
    const nlohmann::json* last = nullptr;                 ///< the member read last
};
