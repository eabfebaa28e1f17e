// The decoder works in two passes. The parser reads the records into a flat graph and enforces
// the wire format: every length is checked against the bytes that remain before anything is
// allocated or looped over, ids are positive and unique, metadata and libraries are defined before
// use, and references resolve. The binder then walks the graph from the root along the caller's
// class layout and checks the shape: class names, member lists and types, the three members of a
// generic list, array kinds, _size against the array length and the null slots. Names and
// primitive arrays stay views into the input, and list items are built only for _size elements,
// so memory stays proportional to the input.

#include "engine/serial/nrbf_wire.h"
#include "platform/serial.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Nrbf {
namespace {

using Wire::BinaryType;
using Wire::PrimitiveType;
using Wire::RecordType;

// The longest result is "0x", 16 digits and the terminator, 19 characters, so the buffer cannot
// truncate it.
std::string Hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted += text;
    quoted += "'";
    return quoted;
}

// Type decides which of the other fields hold data; the rest keep their defaults. The string views
// point into the input bytes, which must outlive the struct.
struct MemberInfo {
    std::string_view Name;
    BinaryType Type = BinaryType::Primitive;
    PrimitiveType Primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray
    std::string_view TypeName;                       // SystemClass and Class
    std::int32_t LibraryId = 0;                      // Class
};

// Stored once per class record that spells out its members; ClassWithId records point at the same
// entry by index. The order of Members is the order in which values follow in the stream.
struct ClassMetadata {
    std::string_view Name;
    bool System = false;
    std::int32_t LibraryId = 0;  // 0 for system classes
    std::vector<MemberInfo> Members;
};

// A member value or an array element.
struct Slot {
    // For a primitive only bits counts, for a reference only reference, and for a null neither.
    enum class Kind : std::uint8_t { Primitive, Reference, Null } kind = Kind::Null;
    std::int32_t reference = 0;
    // Values narrower than eight bytes are zero-extended, not sign-extended: an Int32 of -1 is
    // kept as 0x00000000FFFFFFFF, so readers cast down to 32 bits before they treat it as signed.
    std::uint64_t bits = 0;  // a primitive's little-endian bytes
};

// One struct serves all three kinds, and kind tells which group of fields below is filled. Class
// records use metadata and values; arrays use length, the element fields, and either raw or refs.
struct ParsedObject {
    enum class Kind : std::uint8_t { Class, PrimitiveArray, BinaryArray } kind = Kind::Class;
    std::int32_t id = 0;
    std::size_t offset = 0;  // where its record starts
    // Class
    std::size_t metadata = 0;  // index into the metadata table
    // Set only when the record itself carried the member list. A ClassWithId record leaves it
    // false and so cannot serve as the metadata source of a later one.
    bool ownsMetadata = false;
    std::vector<Slot> values;
    // Arrays
    std::int32_t length = 0;
    BinaryType elementType = BinaryType::Primitive;
    PrimitiveType elementPrimitive = PrimitiveType::Int32;
    std::string_view elementTypeName;
    std::int32_t elementLibraryId = 0;
    std::span<const std::uint8_t> raw;                        // primitive elements
    // Null slots are left out, so a long null run costs nothing here. Slots are strictly
    // increasing because the parser appends them as it moves forward; BindRecordList depends on
    // that order.
    std::vector<std::pair<std::int32_t, std::int32_t>> refs;  // (slot, id) of non-null elements
};

struct Library {
    std::int32_t id = 0;
    std::string_view name;
};

// The parser's output and the binder's input. Names and raw arrays inside it are views, so a Graph
// is usable only while the input bytes are alive.
struct Graph {
    std::int32_t rootId = 0;
    std::vector<ClassMetadata> metadata;
    std::vector<ParsedObject> objects;
    std::vector<Library> libraries;
    // Holds objects only. Library ids are missing on purpose of the lookup: a member reference or
    // metadata id that names a library finds nothing here and is refused.
    std::unordered_map<std::int32_t, std::size_t> objectIndex;  // id -> objects[]
};

// ---------------------------------------------------------------------------------------------
// Pass 1: records.

class Parser {
public:
    // Keeps a view of the bytes, not a copy. A parser is meant for one Run, since position, used
    // ids and the first error carry over.
    explicit Parser(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Reads one record per turn until MessageEnd, adding to the graph as it goes. After a failure
    // the graph may be partly filled, so the caller must drop it and take the message from
    // Error().
    bool Run(Graph& graph) {
        graph_ = &graph;
        if (!ReadHeader())
            return false;
        while (true) {
            // Taken before the type byte is consumed, so that error messages name the first byte
            // of the record and not the place where reading stopped.
            recordStart_ = pos_;
            std::uint8_t type = 0;
            if (!U8(type))
                return Fail("the stream ends without a MessageEnd record");
            switch (static_cast<RecordType>(type)) {
                case RecordType::BinaryLibrary:
                    if (!ReadLibrary())
                        return false;
                    break;
                case RecordType::ClassWithMembersAndTypes:
                    if (!ReadClass(false))
                        return false;
                    break;
                case RecordType::SystemClassWithMembersAndTypes:
                    if (!ReadClass(true))
                        return false;
                    break;
                case RecordType::ClassWithId:
                    if (!ReadClassWithId())
                        return false;
                    break;
                case RecordType::ArraySinglePrimitive:
                    if (!ReadPrimitiveArray())
                        return false;
                    break;
                case RecordType::BinaryArray:
                    if (!ReadBinaryArray())
                        return false;
                    break;
                case RecordType::MessageEnd:
                    // MessageEnd has to be the last byte of the input; even one byte after it
                    // fails the whole decode.
                    if (pos_ != bytes_.size()) {
                        return Fail(std::to_string(bytes_.size() - pos_) +
                                    " bytes follow the MessageEnd record");
                    }
                    // References may point forward to objects that come later in the stream, so
                    // they can be checked only now that all objects are known.
                    return ResolveReferences();
                case RecordType::MemberReference:
                case RecordType::ObjectNull:
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple:
                    return Fail("a reference or null record " + Hex(type) +
                                " stands outside any object");
                case RecordType::SerializedStreamHeader:
                    return Fail("a second stream header");
                case RecordType::SystemClassWithMembers:
                case RecordType::ClassWithMembers:
                case RecordType::BinaryObjectString:
                case RecordType::MemberPrimitiveTyped:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString:
                case RecordType::MethodCall:
                case RecordType::MethodReturn:
                    return Fail("record type " + Hex(type) + " is not part of this file's layout");
                default:
                    return Fail("unknown record type " + Hex(type));
            }
        }
    }

    const std::string& Error() const { return error_; }

private:
    // Keeps the first message, which is the one closest to the cause, and returns false so that
    // callers can write "return Fail(...)" and pass the failure up.
    bool Fail(const std::string& message) {
        if (error_.empty())
            error_ = "record at byte " + Hex(recordStart_) + ": " + message;
        return false;
    }
    // Cannot wrap below zero, because the readers compare a length with this value before they
    // move pos_ forward.
    std::size_t Remaining() const { return bytes_.size() - pos_; }

    bool U8(std::uint8_t& out) {
        if (Remaining() < 1)
            return false;
        out = bytes_[pos_++];
        return true;
    }
    // Assembles the value from its lowest byte up, so the result does not depend on the host's
    // byte order: the bytes 01 02 00 00 give 1 + 2 * 256 = 513. On a short stream nothing is
    // consumed.
    bool I32(std::int32_t& out) {
        if (Remaining() < 4)
            return false;
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= std::uint32_t{bytes_[pos_ + i]} << (8 * i);
        pos_ += 4;
        out = static_cast<std::int32_t>(bits);
        return true;
    }
    // Adds the error text that the bare readers U8 and I32 leave out; what names the structure
    // being read when the bytes ran out.
    bool Need(bool ok, const char* what) {
        if (ok)
            return true;
        return Fail(std::string("the stream ends inside ") + what);
    }
    bool ReadI32(std::int32_t& out, const char* what) { return Need(I32(out), what); }
    bool ReadU8(std::uint8_t& out, const char* what) { return Need(U8(out), what); }

    // A LengthPrefixedString, as a view into the input.
    bool ReadString(std::string_view& out, const char* what) {
        std::uint32_t length = 0;
        // Each byte carries seven bits of the length, lowest group first, and its top bit says
        // that another byte follows. The bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
        for (int group = 0;; ++group) {
            std::uint8_t byte = 0;
            if (!U8(byte))
                return Fail(std::string("the stream ends inside the length of ") + what);
            // Four groups have already supplied 28 bits, so the fifth may add only three. The mask
            // 0xF8 refuses larger values and the continuation bit alike, which also ends the loop
            // after five bytes at most.
            if (group == 4 && (byte & 0xF8) != 0) {
                return Fail(std::string("the length of ") + what + " does not fit 31 bits");
            }
            length |= std::uint32_t{byte & 0x7Fu} << (7 * group);
            if ((byte & 0x80) == 0) {
                // A last byte of zero adds nothing, as in 81 00, which is a longer way to write 1.
                // Refusing it leaves one encoding per length; a single 00 is still the empty
                // string.
                if (group > 0 && byte == 0) {
                    return Fail(std::string("the length of ") + what + " is not written minimally");
                }
                break;
            }
        }
        // Has to come before the view is made and pos_ is moved, as both rely on the length lying
        // inside the input.
        if (length > Remaining()) {
            return Fail(std::string("the length of ") + what + " (" + std::to_string(length) +
                        ") exceeds the remaining " + std::to_string(Remaining()) + " bytes");
        }
        out = std::string_view(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        if (!Wire::IsValidUtf8(out))
            return Fail(std::string(what) + " is not valid UTF-8");
        return true;
    }

    // Reads the type byte and four Int32 values, 17 bytes in all. The fields are compared only
    // after all four are read, so a truncated header is reported as such and not as a wrong
    // version.
    bool ReadHeader() {
        recordStart_ = 0;
        std::uint8_t type = 0;
        if (!U8(type))
            return Fail("the file is empty");
        if (type != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            return Fail("not a serialisation stream (first byte " + Hex(type) + ")");
        }
        std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
        if (!ReadI32(rootId, "the stream header") || !ReadI32(headerId, "the stream header") ||
            !ReadI32(major, "the stream header") || !ReadI32(minor, "the stream header")) {
            return false;
        }
        if (major != 1 || minor != 0) {
            return Fail("format version " + std::to_string(major) + "." + std::to_string(minor) +
                        " (expected 1.0)");
        }
        if (rootId != 1)
            return Fail("root id " + std::to_string(rootId) + " (expected 1)");
        if (headerId != -1)
            return Fail("header id " + std::to_string(headerId) + " (expected -1)");
        graph_->rootId = rootId;
        return true;
    }

    // Reserves the id as soon as it is read, before the rest of its record. Because ids are unique
    // from here on, AddObject can insert into the index without looking for an existing entry.
    bool CheckNewId(std::int32_t id) {
        if (id <= 0)
            return Fail("id " + std::to_string(id) + " is not positive");
        if (usedIds_.count(id) != 0)
            return Fail("id " + std::to_string(id) + " is used twice");
        usedIds_.insert(id);
        return true;
    }

    // Answers from the libraries read so far, so a class or member type that names a library must
    // stand after that library's record.
    bool IsEarlierLibrary(std::int32_t id) const {
        for (const Library& library : graph_->libraries) {
            if (library.id == id)
                return true;
        }
        return false;
    }

    bool ReadLibrary() {
        Library library;
        if (!ReadI32(library.id, "a library record") || !CheckNewId(library.id))
            return false;
        if (!ReadString(library.name, "the library name"))
            return false;
        graph_->libraries.push_back(library);
        return true;
    }

    // A primitive type code where a value of fixed size must follow.
    bool ReadPrimitiveType(PrimitiveType& out, const char* what) {
        std::uint8_t code = 0;
        if (!ReadU8(code, what))
            return false;
        // These codes are refused as naming no primitive at all; the check below then refuses
        // primitives whose size is not fixed.
        if (code == 0 || code == 4 || code > 18) {
            return Fail(std::string(what) + " names no primitive type (" + Hex(code) + ")");
        }
        // Later code relies on a size of at least one byte. With size 0, an array of any length
        // would need no input bytes and its length would no longer be bounded by the input.
        if (Wire::PrimitiveSize(code) == 0) {
            return Fail(std::string(what) + " " + Hex(code) + " is not a fixed-size primitive");
        }
        out = static_cast<PrimitiveType>(code);
        return true;
    }

    // The additional type information of one member type (or array element type).
    bool ReadTypeInfo(MemberInfo& info) {
        switch (info.Type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                return ReadPrimitiveType(info.Primitive, "a member's primitive type");
            case BinaryType::SystemClass:
                return ReadString(info.TypeName, "a member's type name");
            case BinaryType::Class:
                if (!ReadString(info.TypeName, "a member's type name") ||
                    !ReadI32(info.LibraryId, "a member's library id")) {
                    return false;
                }
                if (!IsEarlierLibrary(info.LibraryId)) {
                    return Fail("a member type names library " + std::to_string(info.LibraryId) +
                                ", which no earlier library record defines");
                }
                return true;
            // The remaining member types have no additional information in the stream, so nothing
            // may be consumed here or every later field would be read from the wrong place.
            default:
                return true;
        }
    }

    bool ReadBinaryType(BinaryType& out) {
        std::uint8_t code = 0;
        if (!ReadU8(code, "the member types"))
            return false;
        // Checked before the cast, so that a BinaryType elsewhere in this decoder holds a code
        // from 0 to 7.
        if (code > 7)
            return Fail("member type " + Hex(code) + " is undefined");
        out = static_cast<BinaryType>(code);
        return true;
    }

    // A primitive value: Booleans must be 0 or 1 and Singles finite.
    bool ReadPrimitive(PrimitiveType type, Slot& slot) {
        const int size = Wire::PrimitiveSize(static_cast<std::uint8_t>(type));
        if (Remaining() < static_cast<std::size_t>(size)) {
            return Fail("the stream ends inside a member value");
        }
        std::uint64_t bits = 0;
        // The lowest byte comes first, so a Single of 1.0, stored as 00 00 80 3F, becomes the bits
        // 0x3F800000. Narrower types leave the upper bytes zero.
        for (int i = 0; i < size; ++i)
            bits |= std::uint64_t{bytes_[pos_ + i]} << (8 * i);
        pos_ += static_cast<std::size_t>(size);
        if (!CheckPrimitive(type, bits))
            return false;
        slot.kind = Slot::Kind::Primitive;
        slot.bits = bits;
        return true;
    }

    // Shared by single member values and array elements, so both obey the same rules. Types other
    // than Boolean and Single pass with any bit pattern.
    bool CheckPrimitive(PrimitiveType type, std::uint64_t bits) {
        if (type == PrimitiveType::Boolean && bits > 1) {
            return Fail("a Boolean holds " + Hex(bits) + " (only 0 and 1 are allowed)");
        }
        if (type == PrimitiveType::Single) {
            const auto single = static_cast<std::uint32_t>(bits);
            // The bits are copied into a float because reading them through a pointer of another
            // type is undefined in C++. An infinity such as 0x7F800000 and all NaN patterns are
            // refused.
            float value = 0;
            std::memcpy(&value, &single, sizeof value);
            if (!std::isfinite(value))
                return Fail("a Single is not a finite number");
        }
        return true;
    }

    // Expects the caller to have consumed the record's type byte already, and reads only the id.
    // Whether the id exists is left to ResolveReferences.
    bool ReadReference(std::int32_t& id) {
        if (!ReadI32(id, "a member reference"))
            return false;
        if (id <= 0)
            return Fail("a reference to id " + std::to_string(id));
        // The type byte and the four id bytes have just been read, so five back is where the
        // reference record starts; that offset goes into the error message.
        pendingRefs_.emplace_back(id, pos_ - 5);
        return true;
    }

    // One value per member: primitives inline, everything else a reference or a null.
    bool ReadValues(const ClassMetadata& metadata, std::vector<Slot>& values) {
        // Every value takes at least one byte, so a larger member count cannot be satisfied. The
        // check matters most for ClassWithId, where a few bytes can call up a class with many
        // members; without it the reserve below would not be bounded by the input.
        if (metadata.Members.size() > Remaining()) {
            return Fail("the member values need more bytes than remain");
        }
        values.reserve(metadata.Members.size());
        for (const MemberInfo& member : metadata.Members) {
            Slot slot;
            // Primitive values have no type byte of their own; the metadata alone says how many
            // bytes to take. All other members start with a record type byte.
            if (member.Type == BinaryType::Primitive) {
                if (!ReadPrimitive(member.Primitive, slot))
                    return false;
            } else {
                std::uint8_t type = 0;
                if (!ReadU8(type, "a member value"))
                    return false;
                if (type == static_cast<std::uint8_t>(RecordType::MemberReference)) {
                    slot.kind = Slot::Kind::Reference;
                    if (!ReadReference(slot.reference))
                        return false;
                } else if (type == static_cast<std::uint8_t>(RecordType::ObjectNull)) {
                    slot.kind = Slot::Kind::Null;
                } else if (type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256) ||
                           type == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple)) {
                    return Fail("member " + Quoted(member.Name) +
                                " holds a null run, which only arrays may hold");
                } else {
                    return Fail("member " + Quoted(member.Name) + " holds an inline record (" +
                                Hex(type) + "); only references and nulls are read");
                }
            }
            // Exactly one slot is added per member, nulls included, so values[i] belongs to
            // Members[i]. The binder indexes both with the same number.
            values.push_back(slot);
        }
        return true;
    }

    // The index entry is made first, while the current size is still the position the object is
    // about to get. Objects are added only after their whole record has been read.
    std::size_t AddObject(ParsedObject object) {
        graph_->objectIndex.emplace(object.id, graph_->objects.size());
        graph_->objects.push_back(std::move(object));
        return graph_->objects.size() - 1;
    }

    // Reads id, name, member count, all names, all type codes, all additional type information,
    // the library id for a non-system class, and last the values. The values cannot be read
    // earlier because their sizes come from the types.
    bool ReadClass(bool system) {
        ParsedObject object;
        object.offset = recordStart_;
        ClassMetadata metadata;
        metadata.System = system;
        std::int32_t count = 0;
        if (!ReadI32(object.id, "a class record") || !CheckNewId(object.id) ||
            !ReadString(metadata.Name, "the class name") || !ReadI32(count, "the member count")) {
            return false;
        }
        // Each member needs at least a one-byte name length and a type byte.
        if (count < 0 || static_cast<std::uint64_t>(count) * 2 > Remaining()) {
            return Fail("member count " + std::to_string(count) + " does not fit the remaining " +
                        std::to_string(Remaining()) + " bytes");
        }
        // The count is now at most half the number of remaining bytes, so this allocation is
        // bounded by the input.
        metadata.Members.resize(static_cast<std::size_t>(count));
        for (MemberInfo& member : metadata.Members) {
            if (!ReadString(member.Name, "a member name"))
                return false;
        }
        // The stream groups the data by field and not by member: all type codes stand together
        // before the first additional information. That is why the members are walked three times.
        for (MemberInfo& member : metadata.Members) {
            if (!ReadBinaryType(member.Type))
                return false;
        }
        for (MemberInfo& member : metadata.Members) {
            if (!ReadTypeInfo(member))
                return false;
        }
        // System classes have no library id in the stream, so theirs stays 0. That never equals a
        // real library's id, as ids must be positive.
        if (!system) {
            if (!ReadI32(metadata.LibraryId, "the class's library id"))
                return false;
            if (!IsEarlierLibrary(metadata.LibraryId)) {
                return Fail("class " + Quoted(metadata.Name) + " names library " +
                            std::to_string(metadata.LibraryId) +
                            ", which no earlier library record defines");
            }
        }
        if (!ReadValues(metadata, object.values))
            return false;
        object.kind = ParsedObject::Kind::Class;
        // The index has to be taken before the push_back below, when the size is still the
        // position the metadata will get.
        object.metadata = graph_->metadata.size();
        object.ownsMetadata = true;
        graph_->metadata.push_back(std::move(metadata));
        AddObject(std::move(object));
        return true;
    }

    // Reads an object that reuses the class description of an earlier one: only its own id, the id
    // of that earlier object and the values are in the stream.
    bool ReadClassWithId() {
        ParsedObject object;
        object.offset = recordStart_;
        std::int32_t metadataId = 0;
        if (!ReadI32(object.id, "a class record") || !CheckNewId(object.id) ||
            !ReadI32(metadataId, "the metadata id")) {
            return false;
        }
        // The present object is not in the index yet, so a record cannot name itself as its
        // metadata source.
        const auto found = graph_->objectIndex.find(metadataId);
        if (found == graph_->objectIndex.end() || !graph_->objects[found->second].ownsMetadata) {
            return Fail("metadata id " + std::to_string(metadataId) +
                        " names no earlier record with class metadata");
        }
        object.kind = ParsedObject::Kind::Class;
        object.metadata = graph_->objects[found->second].metadata;
        // Passes a reference into the metadata vector. That is sound because ReadValues adds no
        // metadata; growing the vector during the call could leave the reference dangling.
        if (!ReadValues(graph_->metadata[object.metadata], object.values))
            return false;
        AddObject(std::move(object));
        return true;
    }

    // Limits the number only; whether the elements fit the input is checked where they are read. A
    // null run lets an array be far longer than the bytes that describe it.
    bool ReadArrayLength(std::int32_t& length) {
        if (!ReadI32(length, "an array length"))
            return false;
        if (length < 0 || length > Wire::MaxArrayLength) {
            return Fail("array length " + std::to_string(length) + " is out of range");
        }
        return true;
    }

    bool ReadRawElements(ParsedObject& array) {
        const int size = Wire::PrimitiveSize(static_cast<std::uint8_t>(array.elementPrimitive));
        // Computed in 64 bits, so a large length times the element size does not overflow before
        // it is compared. Three Int32 elements need 3 * 4 = 12 bytes.
        const std::uint64_t needed = static_cast<std::uint64_t>(array.length) * size;
        if (needed > Remaining()) {
            return Fail("an array of " + std::to_string(array.length) + " elements needs " +
                        std::to_string(needed) + " bytes, " + std::to_string(Remaining()) +
                        " remain");
        }
        // Only a view is kept; no element is copied here. BindInt32List later turns the bytes into
        // numbers.
        array.raw = bytes_.subspan(pos_, static_cast<std::size_t>(needed));
        // Each element is assembled only to be checked, then dropped, so the binder need not check
        // Booleans or Singles again.
        for (std::int32_t i = 0; i < array.length; ++i) {
            std::uint64_t bits = 0;
            for (int b = 0; b < size; ++b) {
                bits |= std::uint64_t{array.raw[static_cast<std::size_t>(i) * size + b]} << (8 * b);
            }
            if (!CheckPrimitive(array.elementPrimitive, bits))
                return false;
        }
        pos_ += static_cast<std::size_t>(needed);
        return true;
    }

    bool ReadPrimitiveArray() {
        ParsedObject array;
        array.offset = recordStart_;
        array.kind = ParsedObject::Kind::PrimitiveArray;
        // The order of these calls is the order of the fields in the stream. ReadRawElements comes
        // last because it needs both the length and the element type.
        if (!ReadI32(array.id, "an array record") || !CheckNewId(array.id) ||
            !ReadArrayLength(array.length) ||
            !ReadPrimitiveType(array.elementPrimitive, "the array's element type") ||
            !ReadRawElements(array)) {
            return false;
        }
        AddObject(std::move(array));
        return true;
    }

    bool ReadBinaryArray() {
        ParsedObject array;
        array.offset = recordStart_;
        array.kind = ParsedObject::Kind::BinaryArray;
        std::uint8_t shape = 0;
        std::int32_t rank = 0;
        if (!ReadI32(array.id, "an array record") || !CheckNewId(array.id) ||
            !ReadU8(shape, "an array record") || !ReadI32(rank, "an array record")) {
            return false;
        }
        // Shapes 1 to 5 are refused as well; they are told apart from undefined codes only to give
        // a more exact message.
        if (shape > 5)
            return Fail("array shape " + Hex(shape) + " is undefined");
        if (shape != 0)
            return Fail("only single-dimensional, zero-based arrays are read");
        if (rank != 1)
            return Fail("array rank " + std::to_string(rank) + " (expected 1)");
        if (!ReadArrayLength(array.length))
            return false;
        // An element type is encoded like a member type, so the member readers are reused. The
        // same rules then apply, such as the library having to be defined earlier.
        MemberInfo element;
        if (!ReadBinaryType(element.Type) || !ReadTypeInfo(element))
            return false;
        array.elementType = element.Type;
        array.elementPrimitive = element.Primitive;
        array.elementTypeName = element.TypeName;
        array.elementLibraryId = element.LibraryId;
        // Primitive elements stand as raw bytes without a type byte each, so they bypass the loop
        // below. The object still counts as a BinaryArray, and BindInt32List, which wants a
        // PrimitiveArray record, does not accept it.
        if (element.Type == BinaryType::Primitive) {
            if (!ReadRawElements(array))
                return false;
            AddObject(std::move(array));
            return true;
        }
        // Every element record takes at least one byte, so this loop is bounded by the input.
        std::int64_t slot = 0;
        while (slot < array.length) {
            std::uint8_t type = 0;
            if (!ReadU8(type, "an array's elements"))
                return false;
            std::int64_t nulls = 0;
            switch (static_cast<RecordType>(type)) {
                case RecordType::MemberReference: {
                    std::int32_t id = 0;
                    if (!ReadReference(id))
                        return false;
                    // The cast cannot lose anything, since slot is below the array length, itself
                    // an Int32.
                    array.refs.emplace_back(static_cast<std::int32_t>(slot), id);
                    ++slot;
                    // Goes on with the while loop and so skips the null handling after the switch,
                    // which is only for the three null records.
                    continue;
                }
                case RecordType::ObjectNull:
                    nulls = 1;
                    break;
                case RecordType::ObjectNullMultiple256: {
                    std::uint8_t count = 0;
                    if (!ReadU8(count, "a null run"))
                        return false;
                    nulls = count;
                    break;
                }
                case RecordType::ObjectNullMultiple: {
                    std::int32_t count = 0;
                    if (!ReadI32(count, "a null run"))
                        return false;
                    nulls = count;
                    break;
                }
                default:
                    return Fail("array element " + std::to_string(slot) + " is an inline record (" +
                                Hex(type) + "); only references and nulls are read");
            }
            // A run of zero would not advance and a negative one would move backwards. With both
            // refused, each pass of the loop fills at least one slot.
            if (nulls <= 0)
                return Fail("a null run of " + std::to_string(nulls) + " slots");
            // Both values are 64 bits wide, so the sum cannot overflow. In an array of 4 with slot
            // 0 filled, a run of 3 gives 1 + 3 = 4 and ends the array exactly, while a run of 4
            // gives 5 and fails.
            if (slot + nulls > array.length) {
                return Fail("a null run of " + std::to_string(nulls) + " slots at slot " +
                            std::to_string(slot) + " runs past the end of an array of " +
                            std::to_string(array.length));
            }
            slot += nulls;
        }
        AddObject(std::move(array));
        return true;
    }

    // Checks that each referenced id belongs to an object. What kind of object it is, and how
    // often it is referred to, is for the binder to check.
    bool ResolveReferences() {
        for (const auto& [id, offset] : pendingRefs_) {
            if (graph_->objectIndex.count(id) == 0) {
                // By now recordStart_ points at MessageEnd; it is moved back so that the message
                // names the offending reference.
                recordStart_ = offset;
                return Fail("a reference to id " + std::to_string(id) +
                            ", which no object of the stream has");
            }
        }
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::size_t recordStart_ = 0;
    Graph* graph_ = nullptr;
    std::unordered_set<std::int32_t> usedIds_;  // objects and libraries share one id space
    std::vector<std::pair<std::int32_t, std::size_t>> pendingRefs_;  // (id, offset)
    std::string error_;
};

// ---------------------------------------------------------------------------------------------
// Pass 2: the caller's layout.

class Binder {
public:
    // Keeps a reference to the graph and a view of the library name, so both must outlive the
    // binder. Each object gets a visit counter that starts at zero.
    Binder(const Graph& graph, std::string_view library)
        : graph_(graph), library_(library), visits_(graph.objects.size(), 0) {}

    // Runs in three steps: match the single library, bind everything from the root down, then make
    // sure no object was left out. The record is returned only if all three succeed.
    Result<Record> Run(const ClassLayout& layout) {
        if (graph_.libraries.size() != 1) {
            return Result<Record>::Failure("the stream has " +
                                           std::to_string(graph_.libraries.size()) +
                                           " library records (expected 1)");
        }
        const Library& library = graph_.libraries.front();
        // The stream may carry the full library name or its simple form. The type names of record
        // lists are still compared against names built from the full name the caller passed.
        if (library.name != library_ && library.name != Wire::SimpleLibraryName(library_)) {
            return Result<Record>::Failure("the stream's library is " + Quoted(library.name) +
                                           " (expected " + Quoted(library_) + ")");
        }
        // Must be set before binding starts, because the class, list and array checks compare
        // their library ids with it.
        libraryId_ = library.id;
        Record root;
        if (!BindRecord(graph_.rootId, layout, 0, root))
            return Result<Record>::Failure(error_);
        // Needs the finished visit counters, so it runs after the binding. An object never
        // referred to fails the decode here, where it would otherwise vanish from the result
        // unnoticed.
        for (std::size_t i = 0; i < graph_.objects.size(); ++i) {
            if (visits_[i] == 0) {
                return Result<Record>::Failure(Where(i) + " is not reachable from the root");
            }
        }
        return Result<Record>::Success(std::move(root));
    }

private:
    // Adds no position itself, unlike the parser's version; callers put Where() into the message
    // when they have an object to name.
    bool Fail(std::string message) {
        if (error_.empty())
            error_ = std::move(message);
        return false;
    }

    std::string Where(std::size_t index) const {
        const ParsedObject& object = graph_.objects[index];
        return "object " + std::to_string(object.id) + " (record at byte " + Hex(object.offset) +
               ")";
    }

    // The object a reference names; arrays of length 0 may be shared, anything else is
    // referred to once.
    bool Visit(std::int32_t id, std::size_t& index) {
        const auto found = graph_.objectIndex.find(id);
        if (found == graph_.objectIndex.end()) {
            return Fail("a reference to id " + std::to_string(id) + ", which is no object");
        }
        index = found->second;
        const ParsedObject& object = graph_.objects[index];
        // Two empty lists may both point at one array of length 0, but a second reference to an
        // array of length 4 fails. Class records are never shareable, which also stops a cycle:
        // coming back to a record already visited is an error.
        const bool shareable = object.kind != ParsedObject::Kind::Class && object.length == 0;
        if (visits_[index] != 0 && !shareable) {
            return Fail(Where(index) + " is referred to more than once");
        }
        ++visits_[index];
        return true;
    }

    static const char* KindName(MemberKind kind) {
        switch (kind) {
            case MemberKind::Int32:
                return "Int32";
            case MemberKind::Single:
                return "Single";
            case MemberKind::Boolean:
                return "Boolean";
            case MemberKind::Int32List:
                return "List<Int32>";
            case MemberKind::RecordList:
                return "List of records";
        }
        return "?";
    }

    // Compares the type a member has in the stream with the one the layout asks for. List types
    // are matched by their complete type name, so a list of another element type does not pass.
    bool MemberMatches(const MemberLayout& expected, const MemberInfo& actual) const {
        const auto primitive = [&](PrimitiveType type) {
            return actual.Type == BinaryType::Primitive && actual.Primitive == type;
        };
        switch (expected.Kind) {
            case MemberKind::Int32:
                return primitive(PrimitiveType::Int32);
            case MemberKind::Single:
                return primitive(PrimitiveType::Single);
            case MemberKind::Boolean:
                return primitive(PrimitiveType::Boolean);
            case MemberKind::Int32List:
                // The name is accepted with either of two framework versions. BindRecord then
                // hands the stream's own spelling on, so the list record must carry the same
                // version as the member that refers to it.
                return actual.Type == BinaryType::SystemClass &&
                       (actual.TypeName == Wire::Int32ListTypeName("4.0.0.0") ||
                        actual.TypeName == Wire::Int32ListTypeName("2.0.0.0"));
            case MemberKind::RecordList:
                // A layout without an element class never matches, which is what lets BindRecord
                // dereference Element without a check of its own.
                return expected.Element != nullptr && actual.Type == BinaryType::SystemClass &&
                       actual.TypeName ==
                           Wire::RecordListTypeName(expected.Element->Name, library_);
        }
        return false;
    }

    // Settles everything BindRecord takes for granted: a non-system class of the right name and
    // library, with the same members in the same order and of the expected types.
    bool CheckClass(std::size_t index, const ClassLayout& layout, const ClassMetadata& metadata) {
        if (metadata.System || metadata.Name != layout.Name) {
            return Fail(Where(index) + " is a " + Quoted(metadata.Name) + " record (expected " +
                        Quoted(layout.Name) + ")");
        }
        if (metadata.LibraryId != libraryId_) {
            return Fail(Where(index) + " belongs to another library");
        }
        // Compared before the loop, which indexes both member lists with one number.
        if (metadata.Members.size() != layout.Members.size()) {
            return Fail(Where(index) + ": class " + Quoted(layout.Name) + " has " +
                        std::to_string(metadata.Members.size()) + " members (expected " +
                        std::to_string(layout.Members.size()) + ")");
        }
        for (std::size_t i = 0; i < layout.Members.size(); ++i) {
            const MemberLayout& expected = layout.Members[i];
            const MemberInfo& actual = metadata.Members[i];
            if (actual.Name != expected.Name) {
                return Fail(Where(index) + ": member " + std::to_string(i) + " of " +
                            Quoted(layout.Name) + " is " + Quoted(actual.Name) + " (expected " +
                            Quoted(expected.Name) + ")");
            }
            if (!MemberMatches(expected, actual)) {
                return Fail(Where(index) + ": member " + Quoted(expected.Name) + " of " +
                            Quoted(layout.Name) + " is not declared as " + KindName(expected.Kind));
            }
        }
        return true;
    }

    // Turns one class record into a Record whose values stand in layout order, descending into its
    // lists. On failure out may be partly filled; Run discards it.
    bool BindRecord(std::int32_t id, const ClassLayout& layout, int depth, Record& out) {
        // Bounds the recursion between BindRecord and BindRecordList. The root has depth 0, the
        // items of its lists depth 1, the items of lists inside those depth 2.
        if (depth > Wire::MaxNesting) {
            return Fail("records nest deeper than " + std::to_string(Wire::MaxNesting) + " levels");
        }
        std::size_t index = 0;
        if (!Visit(id, index))
            return false;
        const ParsedObject& object = graph_.objects[index];
        // Has to precede the metadata lookup, because an array leaves its metadata index at 0,
        // which would pick an unrelated class.
        if (object.kind != ParsedObject::Kind::Class) {
            return Fail(Where(index) + " is an array (expected a " + Quoted(layout.Name) +
                        " record)");
        }
        const ClassMetadata& metadata = graph_.metadata[object.metadata];
        if (!CheckClass(index, layout, metadata))
            return false;

        out.Members.reserve(layout.Members.size());
        for (std::size_t i = 0; i < layout.Members.size(); ++i) {
            const MemberLayout& member = layout.Members[i];
            // In range because CheckClass made the member counts equal and the parser stored one
            // slot per member.
            const Slot& slot = object.values[i];
            switch (member.Kind) {
                case MemberKind::Int32:
                    // Goes through the unsigned 32-bit type because the stored bits are
                    // zero-extended: 0xFFFFFFFF becomes -1 and not 4294967295.
                    out.Members.emplace_back(
                        static_cast<std::int32_t>(static_cast<std::uint32_t>(slot.bits)));
                    break;
                case MemberKind::Single: {
                    const auto bits = static_cast<std::uint32_t>(slot.bits);
                    float value = 0;
                    std::memcpy(&value, &bits, sizeof value);
                    out.Members.emplace_back(value);
                    break;
                }
                case MemberKind::Boolean:
                    out.Members.emplace_back(slot.bits != 0);
                    break;
                case MemberKind::Int32List:
                case MemberKind::RecordList: {
                    // Primitive members always have a value, but a list member may hold a null in
                    // the stream. It is refused here, so a list in the result is at worst empty.
                    if (slot.kind != Slot::Kind::Reference) {
                        return Fail(Where(index) + ": list member " + Quoted(member.Name) +
                                    " is null");
                    }
                    if (member.Kind == MemberKind::Int32List) {
                        Int32List list;
                        if (!BindInt32List(slot.reference, metadata.Members[i].TypeName, list)) {
                            return false;
                        }
                        out.Members.emplace_back(std::move(list));
                    } else {
                        RecordList list;
                        // The depth grows here, once per list level, and BindRecordList passes it
                        // on unchanged to its items.
                        if (!BindRecordList(slot.reference, metadata.Members[i].TypeName,
                                            *member.Element, depth + 1, list)) {
                            return false;
                        }
                        out.Members.emplace_back(std::move(list));
                    }
                    break;
                }
            }
        }
        return true;
    }

    // A List`1 record: members _items (a reference to the backing array), _size and _version.
    // Returns the array's index, _size and _version.
    bool BindListHeader(std::int32_t id, std::string_view typeName, const ClassLayout* element,
                        std::size_t& listIndex, std::int32_t& arrayId, std::int32_t& size,
                        std::int32_t& version) {
        // Visiting the list counts the reference, so one list record cannot serve two members.
        if (!Visit(id, listIndex))
            return false;
        const ParsedObject& list = graph_.objects[listIndex];
        if (list.kind != ParsedObject::Kind::Class) {
            return Fail(Where(listIndex) + " is an array (expected a list record)");
        }
        const ClassMetadata& metadata = graph_.metadata[list.metadata];
        // Unlike the caller's own classes, a list must be a system class, and its name must equal
        // the type name that the referring member declared.
        if (!metadata.System || metadata.Name != typeName) {
            return Fail(Where(listIndex) + " is a " + Quoted(metadata.Name) + " record (expected " +
                        Quoted(typeName) + ")");
        }
        const std::string_view names[3] = {Wire::ItemsMember, Wire::SizeMember,
                                           Wire::VersionMember};
        // Each later test runs only while shaped is still true, so the members are indexed only
        // once their number is known to be three.
        bool shaped = metadata.Members.size() == 3;
        for (std::size_t i = 0; shaped && i < 3; ++i)
            shaped = metadata.Members[i].Name == names[i];
        if (shaped) {
            const MemberInfo& items = metadata.Members[0];
            // A null element stands for the list of Int32, whose _items is a primitive array.
            // Otherwise _items must be declared as an array of the element class in the caller's
            // library, so for a class "A" the type name has to be "A[]".
            shaped = element == nullptr ? items.Type == BinaryType::PrimitiveArray &&
                                              items.Primitive == PrimitiveType::Int32
                                        : items.Type == BinaryType::Class &&
                                              items.TypeName == element->Name + "[]" &&
                                              items.LibraryId == libraryId_;
            for (std::size_t i = 1; shaped && i < 3; ++i) {
                shaped = metadata.Members[i].Type == BinaryType::Primitive &&
                         metadata.Members[i].Primitive == PrimitiveType::Int32;
            }
        }
        if (!shaped) {
            return Fail(Where(listIndex) + ": a list record's members are not " +
                        "_items, _size and _version of the expected types");
        }
        if (list.values[0].kind != Slot::Kind::Reference) {
            return Fail(Where(listIndex) + ": the list's _items is null");
        }
        arrayId = list.values[0].reference;
        // Only cast here; a negative _size is caught by CheckSize once the caller knows the array
        // length. The version is passed on with any value.
        size = static_cast<std::int32_t>(static_cast<std::uint32_t>(list.values[1].bits));
        version = static_cast<std::int32_t>(static_cast<std::uint32_t>(list.values[2].bits));
        return true;
    }

    // The array may have more slots than the list uses: _size 3 in an array of 4 is accepted,
    // _size 5 or -1 is not.
    bool CheckSize(std::size_t listIndex, std::int32_t size, std::int32_t length) {
        if (size < 0 || size > length) {
            return Fail(Where(listIndex) + ": _size " + std::to_string(size) +
                        " does not fit its array of " + std::to_string(length));
        }
        return true;
    }

    // Follows the list to its backing array and copies the first _size numbers. The elements
    // beyond _size are dropped, while the array length is kept as Capacity.
    bool BindInt32List(std::int32_t id, std::string_view typeName, Int32List& out) {
        std::size_t listIndex = 0, arrayIndex = 0;
        std::int32_t arrayId = 0, size = 0, version = 0;
        if (!BindListHeader(id, typeName, nullptr, listIndex, arrayId, size, version) ||
            !Visit(arrayId, arrayIndex)) {
            return false;
        }
        const ParsedObject& array = graph_.objects[arrayIndex];
        // The element type is tested as well as the record kind, because the loop below assumes
        // four bytes per element.
        if (array.kind != ParsedObject::Kind::PrimitiveArray ||
            array.elementPrimitive != PrimitiveType::Int32) {
            return Fail(Where(arrayIndex) + " is not an Int32 array record");
        }
        if (!CheckSize(listIndex, size, array.length))
            return false;
        out.Items.resize(static_cast<std::size_t>(size));
        for (std::size_t i = 0; i < out.Items.size(); ++i) {
            std::uint32_t bits = 0;
            // Element 2 occupies bytes 8 to 11. The access stays inside raw, which holds four
            // bytes for each of the array's slots, and _size is no larger than their number.
            for (int b = 0; b < 4; ++b)
                bits |= std::uint32_t{array.raw[i * 4 + b]} << (8 * b);
            out.Items[i] = static_cast<std::int32_t>(bits);
        }
        out.Capacity = array.length;
        out.Version = version;
        return true;
    }

    // Checks the list and its backing array completely, then binds one record per used slot. The
    // items are bound last, so a bad array is reported before any problem inside an item.
    bool BindRecordList(std::int32_t id, std::string_view typeName, const ClassLayout& element,
                        int depth, RecordList& out) {
        std::size_t listIndex = 0, arrayIndex = 0;
        std::int32_t arrayId = 0, size = 0, version = 0;
        if (!BindListHeader(id, typeName, &element, listIndex, arrayId, size, version) ||
            !Visit(arrayId, arrayIndex)) {
            return false;
        }
        const ParsedObject& array = graph_.objects[arrayIndex];
        if (array.kind != ParsedObject::Kind::BinaryArray ||
            array.elementType != BinaryType::Class || array.elementTypeName != element.Name ||
            array.elementLibraryId != libraryId_) {
            return Fail(Where(arrayIndex) + " is not an array of " + Quoted(element.Name));
        }
        // Only record arrays need this limit of their own: a null run of a few bytes can declare a
        // huge array, whereas a primitive array has to bring its bytes along.
        if (array.length > MaxListCapacity) {
            return Fail(Where(arrayIndex) + ": an array of " + std::to_string(array.length) +
                        " slots is larger than any list this file holds");
        }
        if (!CheckSize(listIndex, size, array.length))
            return false;
        // The non-null slots are listed in increasing order; they must be exactly 0 .. _size-1.
        for (std::size_t i = 0; i < array.refs.size(); ++i) {
            const std::int32_t slot = array.refs[i].first;
            // Tested before the gap check, so an object beyond the end is reported as that: with
            // _size 2, an object in slot 2 stops here.
            if (slot >= size) {
                return Fail(Where(arrayIndex) + ": slot " + std::to_string(slot) +
                            " at or above _size holds an object");
            }
            // The i-th object has to stand in slot i. With _size 3 and objects in slots 0 and 2,
            // the second one has i = 1 but slot 2, so slot 1 is reported as null.
            if (slot != static_cast<std::int32_t>(i)) {
                return Fail(Where(arrayIndex) + ": slot " + std::to_string(i) +
                            " below _size is null");
            }
        }
        // Catches nulls at the tail, which the loop cannot see: with _size 3 and objects in slots
        // 0 and 1, both pass above and slot 2 is reported.
        if (array.refs.size() != static_cast<std::size_t>(size)) {
            return Fail(Where(arrayIndex) + ": slot " + std::to_string(array.refs.size()) +
                        " below _size is null");
        }
        // The size now equals the number of references, each of which took five bytes of input, so
        // the allocation is bounded by the input and not by the declared array length.
        out.Items.resize(static_cast<std::size_t>(size));
        for (std::size_t i = 0; i < out.Items.size(); ++i) {
            if (!BindRecord(array.refs[i].second, element, depth, out.Items[i]))
                return false;
        }
        // Keeps the array's full length and not the item count, so the spare slots of the original
        // list remain known to the caller.
        out.Capacity = array.length;
        out.Version = version;
        return true;
    }

    const Graph& graph_;
    std::string_view library_;
    std::int32_t libraryId_ = 0;
    // Parallel to the graph's objects. It serves two checks: a second visit in Visit, and objects
    // still at zero at the end of Run.
    std::vector<std::uint32_t> visits_;
    std::string error_;
};

}  // namespace

// Runs the two passes in order and returns the first error of whichever pass fails. The graph
// lives only for this call; the record returned holds its own copies of the numbers, so the input
// bytes may be released afterwards.
Result<Record> Decode(std::span<const std::uint8_t> bytes, const ClassLayout& layout,
                      std::string_view library) {
    Graph graph;
    Parser parser(bytes);
    if (!parser.Run(graph))
        return Result<Record>::Failure(parser.Error());
    return Binder(graph, library).Run(layout);
}

}  // namespace Nrbf
