/*
 * Turns one DozerData into a byte stream by appending records to a Sink, driven by the
 * kDozerDataMembers table. Encode writes the header and the root object first, then the list
 * objects, then the arrays that hold their entries. Records point ahead to objects by id, so the
 * ids promised in one pass must be handed out in the same order by the next. Class definitions,
 * empty arrays and the empty string are written once and then cited by id.
 */
#include "persistence/DataFileWriter.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "persistence/NrbfFormat.h"
#include "platform/core/Assert.h"

namespace DataFileWriter {
namespace {

using Nrbf::BinaryType;
using Nrbf::RecordType;

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kFirstListId = 3;
// Must equal the number of list members in kDozerDataMembers. Lists take ids 3 to 12 and arrays
// start at 3 + 10 = 13; with an eleventh list, its id 13 would collide with the first array.
constexpr std::size_t kListCount = 10;

class Sink {
public:
    explicit Sink(std::size_t expectedBytes) { bytes.reserve(expectedBytes); }

    void Byte(std::uint8_t value) { bytes.push_back(static_cast<std::byte>(value)); }
    void Record(RecordType type) { Byte(static_cast<std::uint8_t>(type)); }
    void Type(BinaryType type) { Byte(static_cast<std::uint8_t>(type)); }
    // Shifting makes the output little-endian on every host: 300 (0x12C) becomes 2C 01 00 00, and
    // -1 becomes four FF bytes.
    void Int32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        const std::byte little[4] = {std::byte(bits), std::byte(bits >> 8), std::byte(bits >> 16),
                                     std::byte(bits >> 24)};
        bytes.insert(bytes.end(), little, little + 4);
    }
    /// UTF-8 bytes after their count, 7 bits a byte, low bits first.
    void String(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        // The high bit says that another length byte follows. A length of 300 gives AC, then 300
        // >> 7 = 2 gives 02; a length below 128 takes one byte.
        while (length >= 0x80) {
            Byte(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        Byte(static_cast<std::uint8_t>(length));
        const auto* first = reinterpret_cast<const std::byte*>(text.data());
        bytes.insert(bytes.end(), first, first + text.size());
    }
    void Reference(std::int32_t id) {
        Record(RecordType::MemberReference);
        Int32(id);
    }
    // Picks the shortest record for a run of empty slots: 1 takes one byte, 2 to 255 take two, and
    // 256 or more take five. The count must be above zero, which both calls in WriteTextArray
    // check first.
    void Nulls(std::int32_t count) {
        if (count == 1) {
            Record(RecordType::ObjectNull);
        } else if (count < 256) {
            Record(RecordType::ObjectNullMultiple256);
            Byte(static_cast<std::uint8_t>(count));
        } else {
            Record(RecordType::ObjectNullMultiple);
            Int32(count);
        }
    }

    std::vector<std::byte> bytes;
};

std::int32_t Count(std::size_t size) {
    LB_ASSERT(size <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));
    return static_cast<std::int32_t>(size);
}

// Only sizes the reservation, so a low estimate costs a reallocation and never changes the output.
// The 8 bytes per text cover the record byte, the 4-byte id and up to three length bytes.
std::size_t ExpectedBytes(const DozerData& data) {
    std::size_t bytes = 2400;
    for (const DozerDataMember& member : kDozerDataMembers) {
        if (member.texts) {
            for (const auto& text : data.*member.texts) bytes += 8 + (text ? text->size() : 0);
        } else if (member.indexes) {
            bytes += 4 * (data.*member.indexes).size();
        }
    }
    return bytes;
}

// The library record has to come before the root class, which cites kLibraryId.
void WriteHeader(Sink& out) {
    out.Record(RecordType::SerializedStreamHeader);
    out.Int32(kRootId);
    out.Int32(-1);
    out.Int32(1);
    out.Int32(0);
    out.Record(RecordType::BinaryLibrary);
    out.Int32(kLibraryId);
    out.String(Nrbf::kLibraryName);
}

// Names, types, extra type details and values are four parallel sequences, so each loop must walk
// the table in the same order. Counts are stored inline, while lists are only referenced here.
void WriteRoot(Sink& out, const DozerData& data) {
    out.Record(RecordType::ClassWithMembersAndTypes);
    out.Int32(kRootId);
    out.String(Nrbf::kRecordClassName);
    out.Int32(Count(kDozerDataMembers.size()));
    for (const DozerDataMember& member : kDozerDataMembers) out.String(member.name);
    for (const DozerDataMember& member : kDozerDataMembers) {
        out.Type(member.count ? BinaryType::Primitive : BinaryType::SystemClass);
    }
    for (const DozerDataMember& member : kDozerDataMembers) {
        if (member.count) {
            out.Byte(Nrbf::kPrimitiveInt32);
        } else {
            out.String(member.texts ? Nrbf::kTextListClassName : Nrbf::kIndexListClassName);
        }
    }
    out.Int32(kLibraryId);

    // These are forward references. Encode gives its lists the same ids by skipping count members
    // in the same way.
    std::int32_t listId = kFirstListId;
    for (const DozerDataMember& member : kDozerDataMembers) {
        if (member.count) {
            out.Int32(data.*member.count);
        } else {
            out.Reference(listId++);
        }
    }
}

// Writes the class definition only; Encode must follow it at once with the three member values in
// the order named here.
void WriteListClass(Sink& out, std::int32_t id, bool texts) {
    out.Record(RecordType::SystemClassWithMembersAndTypes);
    out.Int32(id);
    out.String(texts ? Nrbf::kTextListClassName : Nrbf::kIndexListClassName);
    out.Int32(3);
    out.String(Nrbf::kItemsMember);
    out.String(Nrbf::kSizeMember);
    out.String(Nrbf::kVersionMember);
    out.Type(texts ? BinaryType::StringArray : BinaryType::PrimitiveArray);
    out.Type(BinaryType::Primitive);
    out.Type(BinaryType::Primitive);
    // A primitive array needs its element type spelled out, a string array does not. The next two
    // bytes belong to the size and version members.
    if (!texts) out.Byte(Nrbf::kPrimitiveInt32);
    out.Byte(Nrbf::kPrimitiveInt32);
    out.Byte(Nrbf::kPrimitiveInt32);
}

/// The _items array behind one list: its object id and the member it holds.
struct ItemsArray {
    std::int32_t id = 0;
    const DozerDataMember* member = nullptr;
};

// nextId and emptyTextId run on across all text arrays. With nextId at 15, the entries "a", null,
// null, "", "" give string 15, a run of two nulls, string 16 and a reference to 16, leaving nextId
// at 17. Equal texts that are not empty are each written in full.
void WriteTextArray(Sink& out, std::int32_t id, const TextList& texts, std::int32_t& nextId,
                    std::int32_t& emptyTextId) {
    out.Record(RecordType::ArraySingleString);
    out.Int32(id);
    out.Int32(Count(texts.size()));
    std::int32_t nulls = 0;
    for (const std::optional<std::string>& text : texts) {
        if (!text) {
            ++nulls;
            continue;
        }
        // Entries are placed by position, so pending nulls must go out before the next text.
        if (nulls > 0) out.Nulls(nulls);
        nulls = 0;
        // .NET has a single empty string object, so every later empty entry refers to the first.
        if (text->empty() && emptyTextId != 0) {
            out.Reference(emptyTextId);
            continue;
        }
        if (text->empty()) emptyTextId = nextId;
        out.Record(RecordType::BinaryObjectString);
        out.Int32(nextId++);
        out.String(*text);
    }
    // Without this, trailing nulls would leave the array shorter than its declared length.
    if (nulls > 0) out.Nulls(nulls);
}

// The values follow as bare integers, with no record or id of their own.
void WriteIndexArray(Sink& out, std::int32_t id, const IndexList& indexes) {
    out.Record(RecordType::ArraySinglePrimitive);
    out.Int32(id);
    out.Int32(Count(indexes.size()));
    out.Byte(Nrbf::kPrimitiveInt32);
    for (const std::int32_t index : indexes) out.Int32(index);
}

}  // namespace

// Ids and order follow BinaryFormatter: the root, then the lists (ids 3..12, breadth first), then their arrays
// in the order the lists first reach them, each with its strings inline. Empty lists share one array, as every
// empty .NET list holds the same static empty array.
std::vector<std::byte> Encode(const DozerData& data) {
    Sink out(ExpectedBytes(data));
    WriteHeader(out);
    WriteRoot(out, data);

    // Every array id is taken before the first string id. If two of the ten lists are empty and of
    // the same kind, arrays use 13 to 21 and strings start at 22.
    std::int32_t nextId = kFirstListId + static_cast<std::int32_t>(kListCount);
    // Zero means "not written yet" for these four ids, which works because real ids start above
    // it.
    std::int32_t textClassId = 0;
    std::int32_t indexClassId = 0;
    std::int32_t emptyTextArrayId = 0;
    std::int32_t emptyIndexArrayId = 0;
    std::vector<ItemsArray> arrays;
    arrays.reserve(kListCount);
    std::int32_t listId = kFirstListId;
    for (const DozerDataMember& member : kDozerDataMembers) {
        if (member.count) continue;
        const bool texts = member.texts != nullptr;
        const std::size_t size = texts ? (data.*member.texts).size() : (data.*member.indexes).size();
        std::int32_t& classId = texts ? textClassId : indexClassId;
        // The first list of each kind carries the class definition; later ones cite that list's
        // object id.
        if (classId == 0) {
            classId = listId;
            WriteListClass(out, listId, texts);
        } else {
            out.Record(RecordType::ClassWithId);
            out.Int32(listId);
            out.Int32(classId);
        }
        std::int32_t& emptyArrayId = texts ? emptyTextArrayId : emptyIndexArrayId;
        // A list with entries always gets a new array. An empty one reuses the array of the first
        // empty list of its kind, if there is one.
        std::int32_t arrayId = size == 0 ? emptyArrayId : 0;
        if (arrayId == 0) {
            arrayId = nextId++;
            arrays.push_back({arrayId, &member});
            if (size == 0) emptyArrayId = arrayId;
        }
        // Array reference, size and version, in the member order that WriteListClass declares.
        out.Reference(arrayId);
        out.Int32(Count(size));
        out.Int32(0);
        ++listId;
    }

    std::int32_t emptyTextId = 0;
    for (const ItemsArray& array : arrays) {
        if (array.member->texts) {
            WriteTextArray(out, array.id, data.*array.member->texts, nextId, emptyTextId);
        } else {
            WriteIndexArray(out, array.id, data.*array.member->indexes);
        }
    }
    out.Record(RecordType::MessageEnd);
    // The move is needed because a member of a local object would otherwise be copied on return.
    return std::move(out.bytes);
}

}  // namespace DataFileWriter
