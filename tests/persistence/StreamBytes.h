#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

/// Byte-level editing of encoded streams for tests: find a run of bytes and replace it.
namespace StreamBytes {

using Bytes = std::vector<std::byte>;

inline Bytes Of(std::initializer_list<int> values) {
    Bytes bytes;
    for (const int value : values) bytes.push_back(static_cast<std::byte>(value));
    return bytes;
}

inline Bytes Of(std::string_view text) {
    const auto* first = reinterpret_cast<const std::byte*>(text.data());
    return Bytes(first, first + text.size());
}

inline Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// Replaces the one occurrence of `from`; fails the test when there is none or more than one.
inline Bytes Replaced(Bytes stream, const Bytes& from, const Bytes& to) {
    const auto at = std::search(stream.begin(), stream.end(), from.begin(), from.end());
    EXPECT_NE(at, stream.end()) << "pattern not in the stream";
    if (at == stream.end()) return stream;
    EXPECT_EQ(std::search(at + 1, stream.end(), from.begin(), from.end()), stream.end()) << "pattern not unique";
    const auto offset = at - stream.begin();
    stream.erase(at, at + static_cast<std::ptrdiff_t>(from.size()));
    stream.insert(stream.begin() + offset, to.begin(), to.end());
    return stream;
}

inline Bytes Int32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return Of({int(bits & 0xFF), int(bits >> 8 & 0xFF), int(bits >> 16 & 0xFF), int(bits >> 24)});
}

}  // namespace StreamBytes
