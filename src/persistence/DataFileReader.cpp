/*
 * Decodes an MS-NRBF stream into a DozerData in two passes. StreamReader first walks the records
 * in stream order, keeps lists, texts and arrays in side tables and notes each object's id in an
 * ObjectTable. Once the message end is reached it checks the library ids and then follows the
 * references from member to list to array to text, filling the record. Refuse keeps the first
 * failure and moves the cursor to the end, which stops both passes. Texts are views into the
 * stream until the last step, so the stream must stay in place for the whole call.
 */
#include "persistence/DataFileReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <forward_list>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "persistence/NrbfFormat.h"
#include "platform/core/Utf8.h"

namespace DataFileReader {
namespace {

using Nrbf::BinaryType;
using Nrbf::RecordType;

// Member indexes are stored in a std::uint8_t in ClassShape, so the member table must stay small
// enough for that type.
constexpr std::size_t kMemberCount = kDozerDataMembers.size();
// These three values also index the `seen` array in ReadList, where 3 means a name that is none of
// them.
constexpr std::uint8_t kItemsSlot = 0;
constexpr std::uint8_t kSizeSlot = 1;
constexpr std::uint8_t kVersionSlot = 2;

// None marks a free slot in ObjectTable's flat table, so no object may be registered with it.
enum class Kind : std::uint8_t { None, Record, TextList, IndexList, Text, TextArray, IndexArray };

std::string_view KindName(Kind kind) {
    switch (kind) {
        case Kind::Record:
            return "the DozerData record";
        case Kind::TextList:
            return "a list of text";
        case Kind::IndexList:
            return "a list of Int32";
        case Kind::Text:
            return "a string";
        case Kind::TextArray:
            return "an array of text";
        case Kind::IndexArray:
            return "an array of Int32";
        case Kind::None:
            break;
    }
    return "an object";
}

/// Which member each position of a class record fills: an index into kDozerDataMembers for the record,
/// one of the k...Slot values for a list.
struct ClassShape {
    Kind kind = Kind::Record;
    std::uint8_t memberCount = 0;
    // Sized for the record; a list uses the first three places only.
    std::array<std::uint8_t, kMemberCount> slotAt{};
};

// What the stream declares about a member: `primitive` is filled for Primitive and PrimitiveArray,
// `className` for SystemClass and Class, and otherwise they keep their defaults. The name is a
// view into the stream.
struct MemberType {
    BinaryType type = BinaryType::Primitive;
    std::uint8_t primitive = 0;
    std::string_view className;
};

// A list as read, before its array is looked up: the array may come later in the stream, so `size`
// is unchecked until ListOf.
struct ListObject {
    std::int32_t itemsId = 0;
    std::int32_t size = 0;
};

// The kind tells which side table `index` belongs to: lists, texts, textArrays or indexArrays. For
// the record itself the index is 0 and not used.
struct ObjectRef {
    Kind kind = Kind::None;
    std::uint32_t index = 0;
};

/// Object ids to objects. BinaryFormatter numbers objects 1, 2, 3, ... so small ids go to a flat table;
/// others (any id is allowed) to a list sorted once the stream is read, so that no choice of ids makes lookups
/// slow. The table is bounded by the stream: every object costs bytes.
class ObjectTable {
public:
    // An object takes at least five bytes, a record type and a four-byte id, so ids counted up
    // from 1 stay within a fifth of the stream. A stream of 1000 bytes gives a limit of 264, so
    // ids 1 to 263 use the flat table.
    explicit ObjectTable(std::size_t streamBytes) : denseLimit(streamBytes / 5 + 64) {}

    /// False when the id is taken in the flat table; Seal finds the others taken twice.
    bool Add(std::int32_t id, ObjectRef object) {
        if (IsDense(id)) {
            // Growing to at least double the size keeps rising ids from causing a reallocation
            // each time: with 4 slots, id 5 makes 8, not 6. New slots start as Kind::None, that
            // is, free.
            if (static_cast<std::size_t>(id) >= dense.size())
                dense.resize(std::max<std::size_t>(id + 1, dense.size() * 2));
            ObjectRef& slot = dense[static_cast<std::size_t>(id)];
            if (slot.kind != Kind::None) return false;
            slot = object;
            return true;
        }
        sparse.emplace_back(id, object);
        return true;
    }

    /// Makes the table ready for Find; an id that appears twice, if any.
    std::optional<std::int32_t> Seal() {
        // Sorting brings equal ids together for the search below and gives Find the order its
        // binary search depends on.
        std::sort(sparse.begin(), sparse.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto twice = std::adjacent_find(sparse.begin(), sparse.end(),
                                              [](const auto& a, const auto& b) { return a.first == b.first; });
        if (twice != sparse.end()) return twice->first;
        return std::nullopt;
    }

    /// Null when no object has the id. Only after Seal.
    const ObjectRef* Find(std::int32_t id) const {
        // Uses the same test as Add, so an id is looked up in the store it was put in. An id
        // beyond the grown part of the table, or a free slot, counts as absent.
        if (IsDense(id)) {
            if (static_cast<std::size_t>(id) >= dense.size() || dense[static_cast<std::size_t>(id)].kind == Kind::None)
                return nullptr;
            return &dense[static_cast<std::size_t>(id)];
        }
        const auto found =
            std::lower_bound(sparse.begin(), sparse.end(), id,
                             [](const auto& entry, std::int32_t wanted) { return entry.first < wanted; });
        return found == sparse.end() || found->first != id ? nullptr : &found->second;
    }

private:
    bool IsDense(std::int32_t id) const { return id > 0 && static_cast<std::size_t>(id) < denseLimit; }

    // Constant, because a limit that moved after an Add would send Find to the wrong store.
    const std::size_t denseLimit;
    std::vector<ObjectRef> dense;
    std::vector<std::pair<std::int32_t, ObjectRef>> sparse;
};

/// "List`1[[System.String" followed by the end of the argument or its assembly name; the assembly's version
/// and the rest are not checked, as .NET does not check them either.
bool IsListOf(std::string_view className, std::string_view element) {
    constexpr std::string_view kPrefix = "System.Collections.Generic.List`1[[";
    if (!className.starts_with(kPrefix) || !className.ends_with("]]")) return false;
    const std::string_view argument = className.substr(kPrefix.size());
    // The argument must be longer than the element name, which keeps the index on the next line in
    // range.
    if (argument.size() <= element.size() || !argument.starts_with(element)) return false;
    // The character after the name rules out longer type names that merely begin with it, such as
    // System.Int32 followed by more letters.
    const char after = argument[element.size()];
    return after == ',' || after == ']';
}

// An empty result compares unequal to every Kind, which CheckRecordMemberType relies on to turn
// down other classes.
std::optional<Kind> ListKindOf(std::string_view className) {
    if (IsListOf(className, "System.String")) return Kind::TextList;
    if (IsListOf(className, "System.Int32")) return Kind::IndexList;
    return std::nullopt;
}

/// The text with every invalid byte replaced by U+FFFD, as .NET's decoder does.
std::string Repaired(std::string_view text) {
    std::string repaired;
    // A replacement turns one byte into three, so the spare 8 bytes cover four invalid bytes
    // before the string has to grow.
    repaired.reserve(text.size() + 8);
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = at + text.size();
    while (at < end) {
        const std::size_t length = Utf8::SequenceLength(at, end);
        // Length 0 means no valid sequence starts here. Only one byte is skipped, so a valid
        // sequence right after it is still kept: the bytes 41 FF 42 become five bytes, A, the
        // three of U+FFFD, and B.
        if (length == 0) {
            repaired += "\xEF\xBF\xBD";
            ++at;
        } else {
            repaired.append(reinterpret_cast<const char*>(at), length);
            at += length;
        }
    }
    return repaired;
}

bool IsValidUtf8(std::string_view text) {
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = at + text.size();
    while (at < end) {
        // Position strings are ASCII: eight bytes at a time while no high bit is set.
        std::uint64_t word = 0;
        // The length test comes first so that memcpy stays inside the text; memcpy also copes with
        // any alignment. The mask picks the top bit of each of the eight bytes, so byte order does
        // not matter.
        if (end - at >= 8 && (std::memcpy(&word, at, 8), (word & 0x8080808080808080u) == 0)) {
            at += 8;
            continue;
        }
        // Reached near the end of the text, or when one of the next eight bytes is not ASCII;
        // single steps lead up to that byte.
        if (*at < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = Utf8::SequenceLength(at, end);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

// The state of one decoding. Read moves the finished record out, so an instance serves for a
// single call.
class StreamReader {
public:
    explicit StreamReader(std::span<const std::byte> stream)
        : begin(reinterpret_cast<const std::uint8_t*>(stream.data())),
          at(begin),
          end(begin + stream.size()),
          objects(stream.size()) {
        // Only a starting guess of one text per 32 bytes, 100 texts for 3200 bytes; the vector
        // grows past it when needed.
        texts.reserve(stream.size() / 32);
    }

    // References are followed only after a message end that is also the last byte. A stream that
    // stops without one fails in NextRecord with kTruncated, which ends the loop as well.
    Result<DozerData> Read() {
        ReadHeader();
        while (!failure && !ended) ReadTopLevelRecord();
        if (!failure && at != end) Refuse(kMalformed, "bytes follow the message-end record");
        if (!failure && CheckLibraries()) Resolve();
        if (failure) return *failure;
        return std::move(record);
    }

private:
    // Reading primitives. After the first failure every read yields zero and the cursor sits at the end,
    // so loops driven by the stream finish at once.

    bool Refuse(int code, std::string_view what) {
        // The offset is worked out before the cursor jumps to the end. Later refusals change
        // nothing, so the caller gets the first cause and not the errors that follow from it.
        if (!failure) failure = Fail(code, fmt::format("{} (at byte {})", what, at - begin));
        at = end;
        // Always false, so that a bool method can refuse and return in one statement.
        return false;
    }

    bool Has(std::size_t count) {
        // Compares with the bytes left instead of advancing the pointer, which could pass the end
        // of the buffer for a large count.
        if (static_cast<std::size_t>(end - at) >= count) return true;
        return Refuse(kTruncated, "the stream ends early");
    }

    std::uint8_t Byte() {
        if (!Has(1)) return 0;
        return *at++;
    }

    // Puts the value together from little-endian bytes, whatever the host's byte order or the
    // cursor's alignment: 2C 01 00 00 gives 300. The bytes are widened to unsigned first, so the
    // shift by 24 cannot run into a sign bit.
    std::int32_t Int32() {
        if (!Has(4)) return 0;
        const std::uint32_t bits =
            std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
        at += 4;
        return static_cast<std::int32_t>(bits);
    }

    // Never returns a negative number, even after refusing one, because callers cast the result to
    // std::size_t, where -1 would become a huge length.
    std::int32_t Count() {
        const std::int32_t count = Int32();
        if (count < 0) Refuse(kMalformed, "negative count");
        return count < 0 ? 0 : count;
    }

    std::int32_t Id() {
        const std::int32_t id = Int32();
        // Zero must not pass as an id, since the slots of a text array use 0 for a null entry.
        // Negative ids are accepted and end up in the sparse part of ObjectTable.
        if (id == 0 && !failure) Refuse(kMalformed, "object id 0");
        return id;
    }

    /// A length-prefixed run of bytes: the length 7 bits a byte, low bits first, at most five bytes.
    std::string_view LengthPrefixed() {
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            // Shifts 0, 7, 14, 21 and 28 are the five permitted bytes; asking for a sixth is
            // refused.
            if (shift > 28) {
                Refuse(kMalformed, "string length longer than five bytes");
                return {};
            }
            // At the end of the stream this yields 0, whose clear top bit ends the loop.
            const std::uint8_t part = Byte();
            // Each byte adds seven bits above the earlier ones: AC 02 gives 44 + 2 * 128 = 300.
            length |= std::uint32_t{part & 0x7Fu} << shift;
            if ((part & 0x80) == 0) break;
        }
        if (length > 0x7FFFFFFFu) {
            Refuse(kMalformed, "string length out of range");
            return {};
        }
        // Checked before the view is made, so a returned view lies wholly inside the stream.
        // Nothing is copied.
        if (!Has(length)) return {};
        const std::string_view bytes(reinterpret_cast<const char*>(at), length);
        at += length;
        return bytes;
    }

    // After a failure this yields the value 0. Callers therefore test `failure` first or run into
    // a Refuse that keeps the earlier failure.
    RecordType NextRecord() { return static_cast<RecordType>(Byte()); }

    // Records.

    void ReadHeader() {
        if (NextRecord() != RecordType::SerializedStreamHeader) {
            Refuse(kMalformed, "not an MS-NRBF stream: no header record");
            return;
        }
        // Compared with the DozerData object's own id in Resolve, once that is known.
        rootId = Int32();
        Int32();  // header id: -1 from BinaryFormatter, meaningless to a reader
        const std::int32_t major = Int32();
        const std::int32_t minor = Int32();
        if (!failure && (major != 1 || minor != 0))
            Refuse(kMalformed, fmt::format("format version {}.{}", major, minor));
    }

    // Takes one record together with everything nested in it. The ids that ReadList and ReadText
    // return are dropped here, because Resolve finds these objects through the table whatever
    // their order.
    void ReadTopLevelRecord() {
        const RecordType type = NextRecord();
        if (failure) return;
        switch (type) {
            case RecordType::BinaryLibrary:
                ReadLibrary();
                return;
            case RecordType::ClassWithMembersAndTypes:
                ReadRecordClass();
                return;
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithId:
                // ReadList also gets ClassWithId records, which name an earlier class by id
                // instead of describing it; it refuses them if that class is the record's.
                ReadList(type);
                return;
            case RecordType::BinaryObjectString:
                ReadText();
                return;
            case RecordType::ArraySingleString:
                ReadTextArray();
                return;
            case RecordType::ArraySinglePrimitive:
                ReadIndexArray();
                return;
            case RecordType::BinaryArray:
                ReadBinaryArray();
                return;
            case RecordType::MessageEnd:
                ended = true;
                return;
            // Nulls and references are refused here too; they are accepted only inside a member, a
            // list or a text array.
            default:
                Refuse(kNotDozerData, fmt::format("record type {} is not used by this file", int(type)));
        }
    }

    void ReadLibrary() {
        const std::int32_t id = Id();
        LengthPrefixed();  // any library name: the file's own class and member names are what must match
        if (failure) return;
        libraries.push_back(id);
    }

    /// Checked once the stream is read (CheckLibraries), so that no number of libraries makes reading slow.
    void UseLibrary(std::int32_t id) { libraryUses.push_back({id, libraries.size()}); }

    /// Each library defined once, and before the records that use it.
    bool CheckLibraries() {
        std::vector<std::pair<std::int32_t, std::size_t>> defined;  // id, position in the stream's libraries
        defined.reserve(libraries.size());
        for (std::size_t i = 0; i < libraries.size(); ++i) defined.emplace_back(libraries[i], i);
        // Pairs sort by id and then by position, so a repeated id ends up next to itself.
        std::sort(defined.begin(), defined.end());
        const auto twice = std::adjacent_find(defined.begin(), defined.end(),
                                              [](const auto& a, const auto& b) { return a.first == b.first; });
        if (twice != defined.end()) {
            return Refuse(kMalformed, fmt::format("library id {} appears twice", twice->first));
        }
        for (const auto& [id, definedBefore] : libraryUses) {
            // Position 0 is the lowest a pair can have, so the search lands on the entry with this
            // id if there is one.
            const auto found = std::lower_bound(defined.begin(), defined.end(), std::pair{id, std::size_t{0}});
            // Positions count from 0, so a library was known at the use only if its position is
            // below the count noted then: with 1 library before the use, position 0 passes and
            // position 1 is refused.
            if (found == defined.end() || found->first != id || found->second >= definedBefore) {
                return Refuse(kMalformed, fmt::format("library id {} is not defined before its use", id));
            }
        }
        return true;
    }

    // `index` is the place the object is about to take, so callers pass the side table's size just
    // before they push the object. Pushing first would make the reference point one too far.
    void Register(std::int32_t id, Kind kind, std::size_t index) {
        if (failure) return;
        if (!objects.Add(id, ObjectRef{kind, static_cast<std::uint32_t>(index)})) {
            Refuse(kMalformed, fmt::format("object id {} appears twice", id));
        }
    }

    /// The type of each of `count` members: the kinds first, then the extra information of each.
    void ReadMemberTypes(std::size_t count, std::span<MemberType> types) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t type = Byte();
            // Tested before the cast, so the switch below meets only declared range values.
            // `types` must have room for `count` entries.
            if (type > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
                Refuse(kMalformed, fmt::format("member type {}", type));
                return;
            }
            types[i].type = static_cast<BinaryType>(type);
        }
        for (std::size_t i = 0; i < count && !failure; ++i) {
            switch (types[i].type) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    types[i].primitive = Byte();
                    break;
                case BinaryType::SystemClass:
                    types[i].className = LengthPrefixed();
                    break;
                case BinaryType::Class:
                    types[i].className = LengthPrefixed();
                    // A Class type carries a library id after its name, while a SystemClass has
                    // none; leaving it unread would shift everything that follows.
                    UseLibrary(Int32());
                    break;
                default:
                    break;
            }
        }
    }

    // Reads the class description and straight after it the values of the object that carries it.
    // Members may come in any order, since they are matched by name and `shape` remembers which
    // position holds which member.
    void ReadRecordClass() {
        const std::int32_t id = Id();
        const std::string_view className = LengthPrefixed();
        if (failure) return;
        if (className != Nrbf::kRecordClassName) {
            Refuse(kNotDozerData, fmt::format("class \"{}\" is not DozerData", className));
            return;
        }
        const std::int32_t memberCount = Count();
        if (!failure && memberCount != static_cast<std::int32_t>(kMemberCount)) {
            Refuse(kNotDozerData, fmt::format("DozerData with {} members", memberCount));
            return;
        }
        ClassShape shape{Kind::Record, static_cast<std::uint8_t>(kMemberCount), {}};
        std::array<bool, kMemberCount> seen{};
        for (std::size_t position = 0; position < kMemberCount && !failure; ++position) {
            const std::string_view name = LengthPrefixed();
            std::size_t member = 0;
            while (member < kMemberCount && kDozerDataMembers[member].name != name) ++member;
            if (failure) return;
            // With the count already equal to kMemberCount, refusing unknown and repeated names
            // means that each member is present exactly once.
            if (member == kMemberCount || seen[member]) {
                Refuse(kNotDozerData, fmt::format("DozerData member \"{}\" is unknown or repeated", name));
                return;
            }
            seen[member] = true;
            shape.slotAt[position] = static_cast<std::uint8_t>(member);
        }
        std::array<MemberType, kMemberCount> types{};
        ReadMemberTypes(kMemberCount, types);
        // The library of the class itself comes after all member types and before the first value.
        UseLibrary(Int32());
        for (std::size_t position = 0; position < kMemberCount && !failure; ++position) {
            // The types are in stream order and the member table is in its own, so slotAt joins
            // the two.
            CheckRecordMemberType(kDozerDataMembers[shape.slotAt[position]], types[position]);
        }
        if (failure) return;
        // Stored under the object's id, which is how ClassWithId records name a class. For a
        // repeated id emplace keeps the first shape; the repetition itself is refused by Register
        // or by Seal.
        classes.emplace(id, shape);
        ReadRecordValues(id, shape);
    }

    void CheckRecordMemberType(const DozerDataMember& member, const MemberType& type) {
        bool fits = false;
        // A member is a plain Int32, a list of text or a list of Int32, told apart by which of its
        // member pointers is set.
        if (member.count) {
            fits = type.type == BinaryType::Primitive && type.primitive == Nrbf::kPrimitiveInt32;
        } else if (type.type == BinaryType::SystemClass || type.type == BinaryType::Class) {
            fits = ListKindOf(type.className) == (member.texts ? Kind::TextList : Kind::IndexList);
        }
        if (!fits) Refuse(kNotDozerData, fmt::format("DozerData member {} has another type", member.name));
    }

    void ReadRecordValues(std::int32_t id, const ClassShape& shape) {
        // The record's fields and listIds exist once, so a second object would overwrite the
        // first.
        if (haveRecord) {
            Refuse(kNotDozerData, "a second DozerData object");
            return;
        }
        haveRecord = true;
        recordId = id;
        Register(id, Kind::Record, 0);
        for (std::size_t position = 0; position < kMemberCount && !failure; ++position) {
            const std::uint8_t member = shape.slotAt[position];
            if (kDozerDataMembers[member].count) {
                // Counts are stored in the record at once; lists wait in listIds until Resolve, as
                // their contents may not have been read yet.
                record.*kDozerDataMembers[member].count = Int32();
                continue;
            }
            const RecordType type = NextRecord();
            if (type == RecordType::MemberReference) {
                // The id may belong to an object further on, so whether it exists and is a list is
                // checked in ListOf.
                listIds[member] = Id();
            } else if (type == RecordType::ClassWithId || type == RecordType::SystemClassWithMembersAndTypes) {
                listIds[member] = ReadList(type);
            } else if (!failure) {
                // A failed read also lands in this chain with a meaningless type, hence the test
                // of `failure` before the message is built.
                Refuse(kNotDozerData,
                       fmt::format("DozerData member {} is null or not a list", kDozerDataMembers[member].name));
            }
        }
    }

    /// A list record (its class defined here or earlier); returns its object id.
    std::int32_t ReadList(RecordType type) {
        const std::int32_t id = Id();
        if (type == RecordType::ClassWithId) {
            const std::int32_t classId = Int32();
            if (failure) return 0;
            // Only classes described earlier in the stream can be found here, unlike object
            // references, which may point forward.
            const auto shape = classes.find(classId);
            if (shape == classes.end()) {
                Refuse(kMalformed, fmt::format("object {} uses class {} before it is defined", id, classId));
            } else if (shape->second.kind == Kind::Record) {
                Refuse(kNotDozerData, "a second DozerData object");
            } else {
                ReadListValues(id, shape->second);
            }
            return id;
        }
        const std::string_view className = LengthPrefixed();
        const std::int32_t memberCount = Count();
        if (failure) return 0;
        const std::optional<Kind> kind = ListKindOf(className);
        if (!kind) {
            Refuse(kNotDozerData, fmt::format("class \"{}\" is not a list of text or Int32", className));
            return 0;
        }
        // Together with the check for unknown and repeated names below, this makes sure that
        // items, size and version each occur once.
        if (memberCount != 3) {
            Refuse(kNotDozerData, fmt::format("list class with {} members", memberCount));
            return 0;
        }
        ClassShape shape{*kind, 3, {}};
        std::array<bool, 3> seen{};
        for (std::size_t position = 0; position < 3 && !failure; ++position) {
            const std::string_view name = LengthPrefixed();
            const std::uint8_t slot = name == Nrbf::kItemsMember     ? kItemsSlot
                                      : name == Nrbf::kSizeMember    ? kSizeSlot
                                      : name == Nrbf::kVersionMember ? kVersionSlot
                                                                     : 3;
            if (failure) return 0;
            // The test for 3 must come first, because `seen` has no element 3.
            if (slot == 3 || seen[slot]) {
                Refuse(kNotDozerData, fmt::format("list member \"{}\" is unknown or repeated", name));
                return 0;
            }
            seen[slot] = true;
            shape.slotAt[position] = slot;
        }
        std::array<MemberType, 3> types{};
        ReadMemberTypes(3, types);
        for (std::size_t position = 0; position < 3 && !failure; ++position) {
            const MemberType& member = types[position];
            // The size and version must be Int32, and the items an array that matches the element
            // type in the class name.
            const bool fits = shape.slotAt[position] != kItemsSlot
                                  ? member.type == BinaryType::Primitive && member.primitive == Nrbf::kPrimitiveInt32
                              : *kind == Kind::TextList ? member.type == BinaryType::StringArray
                                                        : member.type == BinaryType::PrimitiveArray &&
                                                              member.primitive == Nrbf::kPrimitiveInt32;
            if (!fits) Refuse(kNotDozerData, "list member of another type");
        }
        if (failure) return 0;
        // Later lists of the same type refer to this id and carry only their values, so the shape
        // has to outlive this call.
        classes.emplace(id, shape);
        ReadListValues(id, shape);
        return id;
    }

    void ReadListValues(std::int32_t id, const ClassShape& shape) {
        ListObject list;
        for (std::size_t position = 0; position < 3 && !failure; ++position) {
            switch (shape.slotAt[position]) {
                case kItemsSlot:
                    // BinaryFormatter always writes the array as its own record; one written inline would
                    // come out of .NET's reader as a list without items.
                    if (NextRecord() != RecordType::MemberReference) {
                        Refuse(kNotDozerData, "a list's items are not a reference to an array");
                        return;
                    }
                    list.itemsId = Id();
                    break;
                case kSizeSlot:
                    // Taken as it is, even if negative; ListOf compares it with the array's length
                    // once both are known.
                    list.size = Int32();
                    break;
                default:
                    // The value is dropped, but its four bytes must be read to reach the next
                    // member.
                    Int32();
                    break;  // _version counts changes; it means nothing here
            }
        }
        Register(id, shape.kind, lists.size());
        lists.push_back(list);
    }

    std::string_view TextOf(std::string_view bytes) {
        if (IsValidUtf8(bytes)) return bytes;
        // The views in `texts` point into this string. A forward_list never moves its elements,
        // whereas a growing vector would move short strings along with their characters and leave
        // the views dangling.
        return repaired.emplace_front(Repaired(bytes));
    }

    // Serves both top-level strings and strings written inside a text array; the returned id
    // becomes the array's slot, so both cases resolve alike.
    std::int32_t ReadText() {
        const std::int32_t id = Id();
        const std::string_view bytes = LengthPrefixed();
        Register(id, Kind::Text, texts.size());
        texts.push_back(TextOf(bytes));
        return id;
    }

    void ReadTextArray() {
        const std::int32_t id = Id();
        const std::int32_t length = Count();
        if (!failure) ReadTextItems(id, length);
    }

    void ReadIndexArray() {
        const std::int32_t id = Id();
        const std::int32_t length = Count();
        // In this record the element type follows the length, while the general array record also
        // puts a kind and a rank before the length.
        const std::uint8_t primitive = Byte();
        if (failure) return;
        if (primitive != Nrbf::kPrimitiveInt32) {
            Refuse(kNotDozerData, fmt::format("array of primitive type {}", primitive));
            return;
        }
        ReadIndexItems(id, length);
    }

    /// The general array record, which .NET's reader takes for a list's items too: one dimension counted from 0,
    /// of text or of Int32.
    void ReadBinaryArray() {
        const std::int32_t id = Id();
        const std::uint8_t shape = Byte();
        const std::int32_t rank = Int32();
        if (failure) return;
        if (shape != static_cast<std::uint8_t>(Nrbf::BinaryArrayType::Single) || rank != 1) {
            Refuse(kNotDozerData, fmt::format("array of shape {} and rank {}", shape, rank));
            return;
        }
        // An array of this shape has a single length and no lower bounds, so the element type
        // comes next.
        const std::int32_t length = Count();
        const std::uint8_t element = Byte();
        if (failure) return;
        if (element == static_cast<std::uint8_t>(BinaryType::String)) {
            ReadTextItems(id, length);
            return;
        }
        // Only a primitive element type is followed by another type byte. For the rest 0 stands
        // in, which is not Int32 and so is refused below.
        const std::uint8_t primitive = element == static_cast<std::uint8_t>(BinaryType::Primitive) ? Byte() : 0;
        if (failure) return;
        if (primitive != Nrbf::kPrimitiveInt32) {
            Refuse(kNotDozerData, fmt::format("array of element type {}", element));
            return;
        }
        ReadIndexItems(id, length);
    }

    // Adds up the entries of all arrays and is called before memory is reserved. The stream's size
    // alone sets no such bound for text arrays, since one five-byte run of nulls can claim
    // millions of entries.
    bool TakeSlots(std::int32_t length) {
        slotsInStream += static_cast<std::size_t>(length);
        if (slotsInStream <= kMaxEntries) return true;
        return Refuse(kTooLarge, fmt::format("more than {} array entries", kMaxEntries));
    }

    void ReadTextItems(std::int32_t id, std::int32_t length) {
        if (!TakeSlots(length)) return;
        std::vector<std::int32_t> slots;
        slots.reserve(static_cast<std::size_t>(length));
        while (slots.size() < static_cast<std::size_t>(length) && !failure) {
            std::int64_t nulls = 0;
            switch (NextRecord()) {
                case RecordType::BinaryObjectString:
                    slots.push_back(ReadText());
                    // Goes back to the loop condition and skips the null handling below the
                    // switch; the slot is already in place.
                    continue;
                case RecordType::MemberReference:
                    slots.push_back(Id());
                    continue;
                case RecordType::ObjectNull:
                    nulls = 1;
                    break;
                case RecordType::ObjectNullMultiple256:
                    // A run of 0 adds no slot, yet the loop still ends, because every turn uses up
                    // bytes of the stream.
                    nulls = Byte();
                    break;
                case RecordType::ObjectNullMultiple:
                    nulls = Count();
                    break;
                default:
                    Refuse(kNotDozerData, "an entry of a text array is not a string");
                    return;
            }
            // With 3 of 5 slots filled, a run of 2 fits and a run of 3 is refused. Without this
            // the array would outgrow its declared length.
            if (nulls > length - static_cast<std::int64_t>(slots.size())) {
                Refuse(kMalformed, "a run of nulls passes the end of its array");
                return;
            }
            // 0 is free to mean null because Id refuses it as an object id.
            slots.insert(slots.end(), static_cast<std::size_t>(nulls), 0);
        }
        Register(id, Kind::TextArray, textArrays.size());
        textArrays.push_back(std::move(slots));
    }

    void ReadIndexItems(std::int32_t id, std::int32_t length) {
        // Each entry takes four bytes, so 100 entries need 400 bytes still unread. Checking this
        // first keeps a short stream from causing a large allocation.
        if (!TakeSlots(length) || !Has(std::size_t{4} * static_cast<std::size_t>(length))) return;
        std::vector<std::int32_t> values(static_cast<std::size_t>(length));
        for (std::int32_t& value : values) value = Int32();
        Register(id, Kind::IndexArray, indexArrays.size());
        indexArrays.push_back(std::move(values));
    }

    // Resolving references once everything is read, so that they may point forward or back.

    const ObjectRef* Find(std::int32_t id, Kind kind, std::string_view user) {
        const ObjectRef* found = objects.Find(id);
        if (!found) {
            Refuse(kMalformed, fmt::format("{} refers to object {}, which is not in the stream", user, id));
            return nullptr;
        }
        if (found->kind != kind) {
            Refuse(kNotDozerData,
                   fmt::format("{} refers to {} where {} belongs", user, KindName(found->kind), KindName(kind)));
            return nullptr;
        }
        return found;
    }

    /// A member's list: the slots of its array and how many of them count.
    struct ResolvedList {
        // Points into textArrays or indexArrays, which no longer change once reading is done. It
        // stays null for count members.
        const std::vector<std::int32_t>* items = nullptr;
        std::size_t size = 0;
    };

    /// False after a refusal.
    bool ListOf(const DozerDataMember& member, std::size_t index, ResolvedList& resolved) {
        const bool text = member.texts != nullptr;
        const ObjectRef* list = Find(listIds[index], text ? Kind::TextList : Kind::IndexList, member.name);
        if (!list) return false;
        const ListObject& object = lists[list->index];
        const ObjectRef* array = Find(object.itemsId, text ? Kind::TextArray : Kind::IndexArray, member.name);
        if (!array) return false;
        resolved.items = text ? &textArrays[array->index] : &indexArrays[array->index];
        // A .NET list often has more room than entries, so an array longer than the size is
        // normal: size 5 with room for 8 uses the first five slots, while size 9 is refused. The
        // sign is tested before the cast, which would hide it.
        if (object.size < 0 || static_cast<std::size_t>(object.size) > resolved.items->size()) {
            return Refuse(kMalformed, fmt::format("{} has size {} but room for {}", member.name, object.size,
                                                  resolved.items->size()));
        }
        resolved.size = static_cast<std::size_t>(object.size);
        // Counted once per member, because several members may refer to the same list or array.
        // The total in slotsInStream counts such an array once and would not limit what the record
        // grows to.
        entriesInRecord += resolved.size;
        if (entriesInRecord > kMaxEntries)
            return Refuse(kTooLarge, fmt::format("more than {} list entries", kMaxEntries));
        return true;
    }

    // Each vehicle list is held to the vehicle limit by itself, while all other text lists are
    // added up against one limit for coins.
    bool WithinRestoreLimits(const std::array<ResolvedList, kMemberCount>& resolved) {
        std::size_t coins = 0;
        for (std::size_t index = 0; index < kMemberCount; ++index) {
            const DozerDataMember& member = kDozerDataMembers[index];
            const bool vehicles =
                member.texts == &DozerData::list_VehiclePositions || member.indexes == &DozerData::list_VehicleIndexes;
            if (vehicles && resolved[index].size > kMaxRestoredVehicles) {
                return Refuse(kTooLarge, fmt::format("{} holds {} vehicles, more than the {} a playfield takes",
                                                     member.name, resolved[index].size, kMaxRestoredVehicles));
            }
            // Only text lists count as coins; an Int32 list that is not the vehicles' has no limit
            // here.
            if (member.texts && !vehicles) coins += resolved[index].size;
        }
        if (coins <= kMaxRestoredCoins) return true;
        return Refuse(kTooLarge, fmt::format("{} coins, more than the {} a playfield takes", coins, kMaxRestoredCoins));
    }

    // Turns the side tables into the record's lists. The steps build on each other: the root check
    // needs the record, the lookups need a sealed table, and the copying needs sizes that have
    // passed the limits.
    void Resolve() {
        if (!haveRecord) {
            Refuse(kNotDozerData, "the stream holds no DozerData");
            return;
        }
        if (rootId != recordId) {
            Refuse(kMalformed, fmt::format("the header names object {} as the root, not DozerData", rootId));
            return;
        }
        // Has to come before the first lookup, because Find searches the sparse ids as a sorted
        // list.
        if (const std::optional<std::int32_t> twice = objects.Seal()) {
            Refuse(kMalformed, fmt::format("object id {} appears twice", *twice));
            return;
        }
        // Every list's size first, so that a record past the limits is refused before any text is copied.
        std::array<ResolvedList, kMemberCount> resolved{};
        for (std::size_t index = 0; index < kMemberCount; ++index) {
            if (!kDozerDataMembers[index].count && !ListOf(kDozerDataMembers[index], index, resolved[index])) return;
        }
        if (!WithinRestoreLimits(resolved)) return;
        std::size_t textBytes = 0;
        for (std::size_t index = 0; index < kMemberCount; ++index) {
            const DozerDataMember& member = kDozerDataMembers[index];
            const std::vector<std::int32_t>* items = resolved[index].items;
            const auto size = resolved[index].size;
            // These were filled in while reading, and their `items` is null, so they must be
            // skipped before it is used.
            if (member.count) continue;
            if (member.indexes) {
                // Copies the counted entries only and leaves out the spare room at the array's
                // end.
                record.*member.indexes = IndexList(items->begin(), items->begin() + static_cast<std::ptrdiff_t>(size));
                continue;
            }
            TextList& entries = record.*member.texts;
            entries.reserve(size);
            for (std::size_t i = 0; i < size; ++i) {
                if ((*items)[i] == 0) {
                    // A null still gets an entry, so the ones after it keep their positions in the
                    // list.
                    entries.emplace_back();
                    continue;
                }
                const ObjectRef* text = Find((*items)[i], Kind::Text, member.name);
                if (!text) return;
                const std::string_view value = texts[text->index];
                // Counts a text every time it is used, since many slots may name the same string:
                // 500 references to one of 1000 bytes add 500000 bytes to the record, though the
                // stream holds it once.
                textBytes += value.size();
                if (textBytes > kMaxTextBytes) {
                    Refuse(kTooLarge, fmt::format("more than {} bytes of text", kMaxTextBytes));
                    return;
                }
                entries.emplace_back(std::in_place, value);
            }
        }
    }

    // Declared before `at` and `end`, whose initial values are computed from it; members are
    // initialized in the order of their declaration.
    const std::uint8_t* const begin;
    const std::uint8_t* at;
    const std::uint8_t* const end;
    std::optional<Error> failure;
    bool ended = false;

    std::int32_t rootId = 0;
    bool haveRecord = false;
    std::int32_t recordId = 0;
    DozerData record;
    // One id per member, in the order of kDozerDataMembers and not of the stream. Count members
    // keep 0, and Resolve does not look them up.
    std::array<std::int32_t, kMemberCount> listIds{};

    // A tree rather than a hash table: no choice of ids in a hostile stream makes it slow.
    std::vector<std::int32_t> libraries;  ///< ids in stream order
    // Noted while reading and judged in CheckLibraries, by which time later libraries are in the
    // list too; the count preserves what was known at this point.
    struct LibraryUse {
        std::int32_t id;
        std::size_t librariesBefore;  ///< how many libraries the stream had defined at the use
    };
    std::vector<LibraryUse> libraryUses;
    std::map<std::int32_t, ClassShape> classes;
    ObjectTable objects;
    std::vector<ListObject> lists;
    // Views into the stream, or into `repaired` for texts that had invalid bytes.
    std::vector<std::string_view> texts;
    std::forward_list<std::string> repaired;  // owns texts whose bytes were not valid UTF-8
    // The slots are ids of texts, with 0 for null, whereas indexArrays below holds the values
    // themselves.
    std::vector<std::vector<std::int32_t>> textArrays;
    std::vector<std::vector<std::int32_t>> indexArrays;
    std::size_t slotsInStream = 0;
    std::size_t entriesInRecord = 0;
};

}  // namespace

Result<DozerData> Decode(std::span<const std::byte> stream) {
    // Tested before the reader is built, because its constructor already reserves memory in
    // proportion to the stream.
    if (stream.size() > kMaxStreamBytes) {
        return Fail(kTooLarge,
                    fmt::format("{} bytes, more than the {} a data file may have", stream.size(), kMaxStreamBytes));
    }
    return StreamReader(stream).Read();
}

}  // namespace DataFileReader
