/*
 * Hands an address to UrlOpener and turns a failure into a notice on the toast, whether the
 * returned status or the later callback reports it. With no ToastMessage instance the failure
 * stays silent.
 */
#include "ui/LinkOpener.h"

#include <fmt/format.h>

#include "platform/device/UrlOpener.h"
#include "ui/ToastMessage.h"

namespace {

void TellThePlayer(const std::string& url) {
    if (ToastMessage* toast = ToastMessage::Instance()) toast->PlayNotice(LinkOpener::FailureText(url));
}

}  // namespace

void LinkOpener::Open(const std::string& url) {
    // The callback keeps its own copy of the address, because it may run after Open has returned.
    const Status opened = UrlOpener::OpenURL(url, [url](const Error&) { TellThePlayer(url); });
    if (!opened) TellThePlayer(url);
}

std::string LinkOpener::FailureText(std::string_view url) {
    if (url.empty()) return "Could not open the link";
    std::string shown;
    for (const char c : url.substr(0, kShownAddressLength)) {
        // An address is shown as typed: an angle bracket in it must not read as mark-up.
        if (c == '<') {
            shown += "\u2039";
        } else {
            shown += c;
        }
    }
    // Lengths count bytes: 60 are shown whole, while 61 become the first 60 and an ellipsis.
    if (url.size() > kShownAddressLength) shown += "\u2026";
    return fmt::format("Could not open\n<size=36>{}</size>", shown);
}
