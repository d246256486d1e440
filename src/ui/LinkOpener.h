#pragma once

#include <string>
#include <string_view>

/// Opens the game's links (documents, the store listing, gift links) in the browser. A link that cannot be opened
/// (no browser on the machine, an address the game refuses) tells the player so with a notice on the general
/// toast naming the address, whether it fails at once or when the browser's opener gives up.
class LinkOpener {
public:
    /// Longer addresses are cut short, so that the toast keeps to two lines of address.
    static constexpr std::size_t kShownAddressLength = 60;

    static void Open(const std::string& url);
    /// The toast for an address that could not be opened.
    static std::string FailureText(std::string_view url);
};
