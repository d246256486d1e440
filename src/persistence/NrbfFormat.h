#pragma once

#include <cstdint>
#include <string_view>

/// The parts of MS-NRBF (the published binary object-graph format of .NET's BinaryFormatter) that the data
/// file uses. Shared by DataFileWriter and DataFileReader.
namespace Nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

/// The shape of a BinaryArray record.
enum class BinaryArrayType : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

inline constexpr std::uint8_t kPrimitiveInt32 = 8;

/// The usual name of a .NET game's code library, so that existing saves and .NET tools agree with ours.
inline constexpr std::string_view kLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kRecordClassName = "DozerData";
inline constexpr std::string_view kTextListClassName =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
inline constexpr std::string_view kIndexListClassName =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
inline constexpr std::string_view kItemsMember = "_items";
inline constexpr std::string_view kSizeMember = "_size";
inline constexpr std::string_view kVersionMember = "_version";

}  // namespace Nrbf
