/*
 * Holds one process-wide identifier that starts at a default and is replaced only by text that
 * passes IsValid.
 */
#include "platform/device/ApplicationId.h"

#include <cerrno>

#include <fmt/format.h>

namespace {

std::string current(ApplicationId::kDefault);

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsValidPart(std::string_view part) {
    if (part.empty() || !IsLetter(part.front())) return false;
    for (const char c : part) {
        if (!IsLetter(c) && !IsDigit(c) && c != '_') return false;
    }
    return true;
}

}  // namespace

// The reference is to the stored string itself, so a later Set changes what its holder sees.
const std::string& ApplicationId::Get() { return current; }

Status ApplicationId::Set(std::string_view identifier) {
    if (!IsValid(identifier)) return Fail(EINVAL, fmt::format("not an application identifier: \"{}\"", identifier));
    current = identifier;
    return {};
}

bool ApplicationId::IsValid(std::string_view identifier) {
    int parts = 0;
    while (true) {
        const std::size_t dot = identifier.find('.');
        // Without a dot, substr takes the whole rest. "com.lanternbay.game" gives three valid
        // parts, "com." fails on the empty part after its dot, and "game" alone fails the count
        // below.
        if (!IsValidPart(identifier.substr(0, dot))) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        identifier.remove_prefix(dot + 1);
    }
    return parts >= 2;
}
