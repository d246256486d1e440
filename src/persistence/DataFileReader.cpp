#include "persistence/DataFileReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <forward_list>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "persistence/NrbfFormat.h"

namespace DataFileReader {
namespace {

using Nrbf::BinaryType;
using Nrbf::RecordType;

constexpr std::size_t kMemberCount = kDozerDataMembers.size();
constexpr std::uint8_t kItemsSlot = 0;
constexpr std::uint8_t kSizeSlot = 1;
constexpr std::uint8_t kVersionSlot = 2;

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
    std::array<std::uint8_t, kMemberCount> slotAt{};
};

struct MemberType {
    BinaryType type = BinaryType::Primitive;
    std::uint8_t primitive = 0;
    std::string_view className;
};

struct ListObject {
    std::int32_t itemsId = 0;
    std::int32_t size = 0;
};

struct ObjectRef {
    Kind kind = Kind::None;
    std::uint32_t index = 0;
};

/// Object ids to objects. BinaryFormatter numbers objects 1, 2, 3, ... so small ids go to a flat table;
/// others (any id is allowed) to a hash map. The table is bounded by the stream: every object costs bytes.
class ObjectTable {
public:
    explicit ObjectTable(std::size_t streamBytes) : denseLimit(streamBytes / 5 + 64) {}

    /// False when the id is taken.
    bool Add(std::int32_t id, ObjectRef object) {
        if (id > 0 && static_cast<std::size_t>(id) < denseLimit) {
            if (static_cast<std::size_t>(id) >= dense.size())
                dense.resize(std::max<std::size_t>(id + 1, dense.size() * 2));
            ObjectRef& slot = dense[static_cast<std::size_t>(id)];
            if (slot.kind != Kind::None) return false;
            slot = object;
            return true;
        }
        return sparse.emplace(id, object).second;
    }

    /// Null when no object has the id.
    const ObjectRef* Find(std::int32_t id) const {
        if (id > 0 && static_cast<std::size_t>(id) < denseLimit) {
            if (static_cast<std::size_t>(id) >= dense.size() || dense[static_cast<std::size_t>(id)].kind == Kind::None)
                return nullptr;
            return &dense[static_cast<std::size_t>(id)];
        }
        const auto found = sparse.find(id);
        return found == sparse.end() ? nullptr : &found->second;
    }

private:
    const std::size_t denseLimit;
    std::vector<ObjectRef> dense;
    std::unordered_map<std::int32_t, ObjectRef> sparse;
};

/// "List`1[[System.String" followed by the end of the argument or its assembly name; the assembly's version
/// and the rest are not checked, as .NET does not check them either.
bool IsListOf(std::string_view className, std::string_view element) {
    constexpr std::string_view kPrefix = "System.Collections.Generic.List`1[[";
    if (!className.starts_with(kPrefix) || !className.ends_with("]]")) return false;
    const std::string_view argument = className.substr(kPrefix.size());
    if (argument.size() <= element.size() || !argument.starts_with(element)) return false;
    const char after = argument[element.size()];
    return after == ',' || after == ']';
}

std::optional<Kind> ListKindOf(std::string_view className) {
    if (IsListOf(className, "System.String")) return Kind::TextList;
    if (IsListOf(className, "System.Int32")) return Kind::IndexList;
    return std::nullopt;
}

/// Length of the valid UTF-8 sequence at `at`, or 0 when it is not one (overlong forms and surrogates too).
std::size_t ValidSequence(const unsigned char* at, const unsigned char* end) {
    const unsigned char lead = at[0];
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (static_cast<std::size_t>(end - at) < length) return 0;
    if (at[1] < low || at[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (at[i] < 0x80 || at[i] > 0xBF) return 0;
    }
    return length;
}

/// The text with every invalid byte replaced by U+FFFD, as .NET's decoder does.
std::string Repaired(std::string_view text) {
    std::string repaired;
    repaired.reserve(text.size() + 8);
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = at + text.size();
    while (at < end) {
        const std::size_t length = ValidSequence(at, end);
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
        if (end - at >= 8 && (std::memcpy(&word, at, 8), (word & 0x8080808080808080u) == 0)) {
            at += 8;
            continue;
        }
        if (*at < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = ValidSequence(at, end);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

class StreamReader {
public:
    explicit StreamReader(std::span<const std::byte> stream)
        : begin(reinterpret_cast<const std::uint8_t*>(stream.data())),
          at(begin),
          end(begin + stream.size()),
          objects(stream.size()) {
        texts.reserve(stream.size() / 32);
    }

    Result<DozerData> Read() {
        ReadHeader();
        while (!failure && !ended) ReadTopLevelRecord();
        if (!failure && at != end) Refuse(kMalformed, "bytes follow the message-end record");
        if (!failure) Resolve();
        if (failure) return *failure;
        return std::move(record);
    }

private:
    // Reading primitives. After the first failure every read yields zero and the cursor sits at the end,
    // so loops driven by the stream finish at once.

    bool Refuse(int code, std::string_view what) {
        if (!failure) failure = Fail(code, fmt::format("{} (at byte {})", what, at - begin));
        at = end;
        return false;
    }

    bool Has(std::size_t count) {
        if (static_cast<std::size_t>(end - at) >= count) return true;
        return Refuse(kTruncated, "the stream ends early");
    }

    std::uint8_t Byte() {
        if (!Has(1)) return 0;
        return *at++;
    }

    std::int32_t Int32() {
        if (!Has(4)) return 0;
        const std::uint32_t bits =
            std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
        at += 4;
        return static_cast<std::int32_t>(bits);
    }

    std::int32_t Count() {
        const std::int32_t count = Int32();
        if (count < 0) Refuse(kMalformed, "negative count");
        return count < 0 ? 0 : count;
    }

    std::int32_t Id() {
        const std::int32_t id = Int32();
        if (id == 0 && !failure) Refuse(kMalformed, "object id 0");
        return id;
    }

    /// A length-prefixed run of bytes: the length 7 bits a byte, low bits first, at most five bytes.
    std::string_view LengthPrefixed() {
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) {
                Refuse(kMalformed, "string length longer than five bytes");
                return {};
            }
            const std::uint8_t part = Byte();
            length |= std::uint32_t{part & 0x7Fu} << shift;
            if ((part & 0x80) == 0) break;
        }
        if (length > 0x7FFFFFFFu) {
            Refuse(kMalformed, "string length out of range");
            return {};
        }
        if (!Has(length)) return {};
        const std::string_view bytes(reinterpret_cast<const char*>(at), length);
        at += length;
        return bytes;
    }

    RecordType NextRecord() { return static_cast<RecordType>(Byte()); }

    // Records.

    void ReadHeader() {
        if (NextRecord() != RecordType::SerializedStreamHeader) {
            Refuse(kMalformed, "not an MS-NRBF stream: no header record");
            return;
        }
        rootId = Int32();
        Int32();  // header id: -1 from BinaryFormatter, meaningless to a reader
        const std::int32_t major = Int32();
        const std::int32_t minor = Int32();
        if (!failure && (major != 1 || minor != 0))
            Refuse(kMalformed, fmt::format("format version {}.{}", major, minor));
    }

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
            case RecordType::MessageEnd:
                ended = true;
                return;
            default:
                Refuse(kNotDozerData, fmt::format("record type {} is not used by this file", int(type)));
        }
    }

    void ReadLibrary() {
        const std::int32_t id = Id();
        LengthPrefixed();  // any library name: the file's own class and member names are what must match
        if (failure) return;
        if (std::find(libraries.begin(), libraries.end(), id) != libraries.end()) {
            Refuse(kMalformed, fmt::format("library id {} appears twice", id));
            return;
        }
        libraries.push_back(id);
    }

    bool KnownLibrary(std::int32_t id) {
        if (std::find(libraries.begin(), libraries.end(), id) != libraries.end()) return true;
        return Refuse(kMalformed, fmt::format("library id {} is not defined before its use", id));
    }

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
                    KnownLibrary(Int32());
                    break;
                default:
                    break;
            }
        }
    }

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
            if (member == kMemberCount || seen[member]) {
                Refuse(kNotDozerData, fmt::format("DozerData member \"{}\" is unknown or repeated", name));
                return;
            }
            seen[member] = true;
            shape.slotAt[position] = static_cast<std::uint8_t>(member);
        }
        std::array<MemberType, kMemberCount> types{};
        ReadMemberTypes(kMemberCount, types);
        KnownLibrary(Int32());
        for (std::size_t position = 0; position < kMemberCount && !failure; ++position) {
            CheckRecordMemberType(kDozerDataMembers[shape.slotAt[position]], types[position]);
        }
        if (failure) return;
        classes.emplace(id, shape);
        ReadRecordValues(id, shape);
    }

    void CheckRecordMemberType(const DozerDataMember& member, const MemberType& type) {
        bool fits = false;
        if (member.count) {
            fits = type.type == BinaryType::Primitive && type.primitive == Nrbf::kPrimitiveInt32;
        } else if (type.type == BinaryType::SystemClass || type.type == BinaryType::Class) {
            fits = ListKindOf(type.className) == (member.texts ? Kind::TextList : Kind::IndexList);
        }
        if (!fits) Refuse(kNotDozerData, fmt::format("DozerData member {} has another type", member.name));
    }

    void ReadRecordValues(std::int32_t id, const ClassShape& shape) {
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
                record.*kDozerDataMembers[member].count = Int32();
                continue;
            }
            const RecordType type = NextRecord();
            if (type == RecordType::MemberReference) {
                listIds[member] = Id();
            } else if (type == RecordType::ClassWithId || type == RecordType::SystemClassWithMembersAndTypes) {
                listIds[member] = ReadList(type);
            } else if (!failure) {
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
            const bool fits = shape.slotAt[position] != kItemsSlot
                                  ? member.type == BinaryType::Primitive && member.primitive == Nrbf::kPrimitiveInt32
                              : *kind == Kind::TextList ? member.type == BinaryType::StringArray
                                                        : member.type == BinaryType::PrimitiveArray &&
                                                              member.primitive == Nrbf::kPrimitiveInt32;
            if (!fits) Refuse(kNotDozerData, "list member of another type");
        }
        if (failure) return 0;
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
                    list.size = Int32();
                    break;
                default:
                    Int32();
                    break;  // _version counts changes; it means nothing here
            }
        }
        Register(id, shape.kind, lists.size());
        lists.push_back(list);
    }

    std::string_view TextOf(std::string_view bytes) {
        if (IsValidUtf8(bytes)) return bytes;
        return repaired.emplace_front(Repaired(bytes));
    }

    std::int32_t ReadText() {
        const std::int32_t id = Id();
        const std::string_view bytes = LengthPrefixed();
        Register(id, Kind::Text, texts.size());
        texts.push_back(TextOf(bytes));
        return id;
    }

    bool TakeSlots(std::int32_t length) {
        slotsInStream += static_cast<std::size_t>(length);
        if (slotsInStream <= kMaxEntries) return true;
        return Refuse(kTooLarge, fmt::format("more than {} array entries", kMaxEntries));
    }

    void ReadTextArray() {
        const std::int32_t id = Id();
        const std::int32_t length = Count();
        if (failure || !TakeSlots(length)) return;
        std::vector<std::int32_t> slots;
        slots.reserve(static_cast<std::size_t>(length));
        while (slots.size() < static_cast<std::size_t>(length) && !failure) {
            std::int64_t nulls = 0;
            switch (NextRecord()) {
                case RecordType::BinaryObjectString:
                    slots.push_back(ReadText());
                    continue;
                case RecordType::MemberReference:
                    slots.push_back(Id());
                    continue;
                case RecordType::ObjectNull:
                    nulls = 1;
                    break;
                case RecordType::ObjectNullMultiple256:
                    nulls = Byte();
                    break;
                case RecordType::ObjectNullMultiple:
                    nulls = Count();
                    break;
                default:
                    Refuse(kNotDozerData, "an entry of a text array is not a string");
                    return;
            }
            if (nulls > length - static_cast<std::int64_t>(slots.size())) {
                Refuse(kMalformed, "a run of nulls passes the end of its array");
                return;
            }
            slots.insert(slots.end(), static_cast<std::size_t>(nulls), 0);
        }
        Register(id, Kind::TextArray, textArrays.size());
        textArrays.push_back(std::move(slots));
    }

    void ReadIndexArray() {
        const std::int32_t id = Id();
        const std::int32_t length = Count();
        const std::uint8_t primitive = Byte();
        if (failure) return;
        if (primitive != Nrbf::kPrimitiveInt32) {
            Refuse(kNotDozerData, fmt::format("array of primitive type {}", primitive));
            return;
        }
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

    /// The list of a member and the slots of its array; null after a refusal.
    const ListObject* ListOf(const DozerDataMember& member, std::size_t index,
                             const std::vector<std::int32_t>*& items) {
        const bool text = member.texts != nullptr;
        const ObjectRef* list = Find(listIds[index], text ? Kind::TextList : Kind::IndexList, member.name);
        if (!list) return nullptr;
        const ListObject& object = lists[list->index];
        const ObjectRef* array = Find(object.itemsId, text ? Kind::TextArray : Kind::IndexArray, member.name);
        if (!array) return nullptr;
        items = text ? &textArrays[array->index] : &indexArrays[array->index];
        if (object.size < 0 || static_cast<std::size_t>(object.size) > items->size()) {
            Refuse(kMalformed, fmt::format("{} has size {} but room for {}", member.name, object.size, items->size()));
            return nullptr;
        }
        entriesInRecord += static_cast<std::size_t>(object.size);
        if (entriesInRecord > kMaxEntries) {
            Refuse(kTooLarge, fmt::format("more than {} list entries", kMaxEntries));
            return nullptr;
        }
        return &object;
    }

    void Resolve() {
        if (!haveRecord) {
            Refuse(kNotDozerData, "the stream holds no DozerData");
            return;
        }
        if (rootId != recordId) {
            Refuse(kMalformed, fmt::format("the header names object {} as the root, not DozerData", rootId));
            return;
        }
        std::size_t textBytes = 0;
        for (std::size_t index = 0; index < kMemberCount && !failure; ++index) {
            const DozerDataMember& member = kDozerDataMembers[index];
            if (member.count) continue;
            const std::vector<std::int32_t>* items = nullptr;
            const ListObject* list = ListOf(member, index, items);
            if (!list) return;
            const auto size = static_cast<std::size_t>(list->size);
            if (member.indexes) {
                record.*member.indexes = IndexList(items->begin(), items->begin() + static_cast<std::ptrdiff_t>(size));
                continue;
            }
            TextList& entries = record.*member.texts;
            entries.reserve(size);
            for (std::size_t i = 0; i < size; ++i) {
                if ((*items)[i] == 0) {
                    entries.emplace_back();
                    continue;
                }
                const ObjectRef* text = Find((*items)[i], Kind::Text, member.name);
                if (!text) return;
                const std::string_view value = texts[text->index];
                textBytes += value.size();
                if (textBytes > kMaxTextBytes) {
                    Refuse(kTooLarge, fmt::format("more than {} bytes of text", kMaxTextBytes));
                    return;
                }
                entries.emplace_back(std::in_place, value);
            }
        }
    }

    const std::uint8_t* const begin;
    const std::uint8_t* at;
    const std::uint8_t* const end;
    std::optional<Error> failure;
    bool ended = false;

    std::int32_t rootId = 0;
    bool haveRecord = false;
    std::int32_t recordId = 0;
    DozerData record;
    std::array<std::int32_t, kMemberCount> listIds{};

    std::vector<std::int32_t> libraries;
    std::unordered_map<std::int32_t, ClassShape> classes;
    ObjectTable objects;
    std::vector<ListObject> lists;
    std::vector<std::string_view> texts;
    std::forward_list<std::string> repaired;  // owns texts whose bytes were not valid UTF-8
    std::vector<std::vector<std::int32_t>> textArrays;
    std::vector<std::vector<std::int32_t>> indexArrays;
    std::size_t slotsInStream = 0;
    std::size_t entriesInRecord = 0;
};

}  // namespace

Result<DozerData> Decode(std::span<const std::byte> stream) {
    if (stream.size() > kMaxStreamBytes) {
        return Fail(kTooLarge,
                    fmt::format("{} bytes, more than the {} a data file may have", stream.size(), kMaxStreamBytes));
    }
    return StreamReader(stream).Read();
}

}  // namespace DataFileReader
