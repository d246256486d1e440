#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "persistence/DozerData.h"

/// Mono's BinaryFormatter as a peer for the data-file tests: tests/persistence/mono/DataFilePeer.cs compiled
/// with mcs as Assembly-CSharp.exe (so its DozerData class is the one our files name) and run with mono.
class MonoPeer {
public:
    /// How the peer builds each list before serialising it.
    struct Shaping {
        std::string capacity = "exact";   ///< "exact": from an array; a number: List(capacity), then Add
        bool share = false;               ///< equal texts become one shared string instance
        std::vector<std::int32_t> stale;  ///< added to the int lists and cleared first, so they linger past _size
    };

    /// What the peer read from a file: the record and the length of each list's _items array.
    struct Reading {
        DozerData data;
        std::map<std::string, std::int32_t, std::less<>> capacities;
    };

    /// Compiles the peer into `folder`; empty with the reason when mono or mcs is missing or mcs fails.
    static std::optional<MonoPeer> Build(const std::filesystem::path& folder, std::string& whyNot);

    /// Serialises `data` with BinaryFormatter into `file`.
    bool Write(const DozerData& data, const Shaping& shaping, const std::filesystem::path& file) const;
    /// Deserialises `file` with BinaryFormatter; empty when .NET refused it.
    std::optional<Reading> Read(const std::filesystem::path& file) const;
    /// For each float bit pattern, .NET's ToString() of it and the bits of float.Parse of that text.
    std::optional<std::vector<std::pair<std::string, std::uint32_t>>> Numbers(
        const std::vector<std::uint32_t>& bits) const;
    /// For each text, the bits of float.TryParse(text) in the invariant culture, or empty when it fails.
    std::optional<std::vector<std::optional<std::uint32_t>>> Parse(const std::vector<std::string>& texts) const;

private:
    MonoPeer(std::filesystem::path mono, std::filesystem::path program, std::filesystem::path folder)
        : mono(std::move(mono)), program(std::move(program)), folder(std::move(folder)) {}
    bool Run(const char* mode, const std::filesystem::path& in, const std::filesystem::path& out) const;

    std::filesystem::path mono;
    std::filesystem::path program;
    std::filesystem::path folder;
};
