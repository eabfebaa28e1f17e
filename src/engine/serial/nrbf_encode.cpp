// The encoder lays the object graph out as the .NET serialiser does: the root gets id 1 and its
// library id 2; every referenced object gets the next id when its referrer is written and is
// itself written later, in first-in-first-out order; the first object of each type name carries
// the full class metadata and later ones point back at it; empty lists of one element type share
// one zero-length array; trailing null slots are written as runs.

#include "engine/serial/nrbf_wire.h"
#include "platform/serial.h"

#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <variant>

namespace Nrbf {
namespace {

using Wire::BinaryType;
using Wire::PrimitiveType;
using Wire::RecordType;

// One row of class metadata. Type decides which other fields reach the output: Primitive and
// PrimitiveArray write the Primitive code, SystemClass writes TypeName, and Class writes TypeName
// followed by the library id. The defaults describe a plain Int32, so such a member needs nothing
// but a name.
struct MemberInfo {
    std::string Name;
    BinaryType Type = BinaryType::Primitive;
    PrimitiveType Primitive = PrimitiveType::Int32;
    std::string TypeName;      // SystemClass and Class
    bool WithLibrary = false;  // Class: followed by the library id
};

// Something written later, with the id it was given when first referred to.
struct Pending {
    // Selects both the writer and the type that value is cast back to in WritePending, so kind and
    // value must be set together. The two array kinds point at the list, because the array is
    // produced from the list's items.
    enum class Kind { Int32List, RecordList, Int32Array, RecordArray, Record } kind;
    std::int32_t id = 0;
    // Borrowed from the caller's root record and never copied, so the whole graph must stay alive
    // and unchanged until Run returns.
    const void* value = nullptr;          // the list or record
    const ClassLayout* layout = nullptr;  // RecordList / RecordArray element, Record class
    // Set by WriteList when it queues an array. The array writers rely on it being at least the
    // item count.
    std::int32_t capacity = 0;            // arrays
    // Lists and arrays pass this number on unchanged; it grows by one only where a record refers
    // to a record list.
    int depth = 0;                        // nesting of the records a list, array or record holds
};

// The capacity a List<T> reaches by adding `count` items one at a time: 0, then 4, doubling.
std::int64_t GrowthCapacity(std::size_t count) {
    if (count == 0)
        return 0;
    // Five items go 4, 8 and stop at 8, while exactly four stay at 4. The 64-bit type lets the
    // doubling pass the int32 range without overflow, so CapacityOf can still compare the result
    // with its limit.
    std::int64_t capacity = 4;
    while (capacity < static_cast<std::int64_t>(count))
        capacity *= 2;
    return capacity;
}

// Holds the state of one encoding: the output, the id counter, the tables of what was already
// written and the queue. None of it is reset, so an instance serves a single Run. Errors are
// collected in error_ instead of being thrown, and each step that depends on an earlier check
// looks there before writing.
class Encoder {
public:
    explicit Encoder(std::string_view library) : library_(library) {}

    Result<std::vector<std::uint8_t>> Run(const ClassLayout& layout, const Record& root) {
        // Checked before anything is written because the name goes into the library record and
        // into the type name of each record list. An empty string passes as valid UTF-8, so it
        // needs its own test.
        if (!Wire::IsValidUtf8(library_) || library_.empty()) {
            return Result<std::vector<std::uint8_t>>::Failure("the library name is not valid");
        }
        // The order of these two id requests fixes the numbering: the counter starts at 1, so the
        // root takes 1 and the library 2.
        const std::int32_t rootId = nextId_++;
        out_.Record(RecordType::SerializedStreamHeader);
        out_.I32(rootId);
        out_.I32(-1);  // no remoting headers
        out_.I32(1);   // major version
        out_.I32(0);   // minor version

        // The library record has to come before the root, whose class metadata already refers to
        // libraryId_.
        libraryId_ = nextId_++;
        out_.Record(RecordType::BinaryLibrary);
        out_.I32(libraryId_);
        out_.String(library_);

        // The root is written directly at depth 0. Its list members put the first entries into the
        // queue, and each entry written may append more.
        WriteRecord(rootId, layout, root, 0);
        while (!queue_.empty() && error_.empty()) {
            // Copied because pop_front destroys the element, and the entry is still needed while
            // its writer appends to the same queue.
            const Pending next = queue_.front();
            queue_.pop_front();
            WritePending(next);
        }
        // A failure can happen halfway through a record, so the bytes gathered so far are dropped
        // and only the message is returned.
        if (!error_.empty())
            return Result<std::vector<std::uint8_t>>::Failure(error_);
        out_.Record(RecordType::MessageEnd);
        // Moves the buffer out of the writer, which leaves this encoder with no output of its own.
        return Result<std::vector<std::uint8_t>>::Success(std::move(out_.Bytes()));
    }

private:
    // Keeps the first message, since later failures may merely follow from it. It does not stop
    // the caller, which has to return or test error_ itself.
    void Fail(std::string message) {
        if (error_.empty())
            error_ = std::move(message);
    }

    // The callers here ignore the result and test error_ later, so several names can be checked in
    // a row before one decision.
    bool CheckName(std::string_view name) {
        if (Wire::IsValidUtf8(name))
            return true;
        Fail("the name '" + std::string(name) + "' is not valid UTF-8");
        return false;
    }

    // Translates a layout into metadata rows in the same order, which is also the order in which
    // WriteRecord emits the values. It reports problems through error_ alone, so its result may be
    // used only after that has been tested.
    std::vector<MemberInfo> MembersOf(const ClassLayout& layout) {
        std::vector<MemberInfo> members;
        members.reserve(layout.Members.size());
        for (const MemberLayout& member : layout.Members) {
            CheckName(member.Name);
            MemberInfo info;
            info.Name = member.Name;
            switch (member.Kind) {
                case MemberKind::Int32:
                    info.Primitive = PrimitiveType::Int32;
                    break;
                case MemberKind::Single:
                    info.Primitive = PrimitiveType::Single;
                    break;
                case MemberKind::Boolean:
                    info.Primitive = PrimitiveType::Boolean;
                    break;
                case MemberKind::Int32List:
                    info.Type = BinaryType::SystemClass;
                    info.TypeName = Wire::Int32ListTypeName();
                    break;
                case MemberKind::RecordList:
                    // The break leaves only the switch, so a row with default types is still
                    // added. It is not written, because WriteRecord stops on the error. The check
                    // also matters later: WriteList takes a null element to mean an Int32 list.
                    if (member.Element == nullptr) {
                        Fail("list member '" + member.Name + "' has no element class");
                        break;
                    }
                    // The element name becomes part of the list's type name and of the array's, so
                    // it is checked even if the list turns out to be empty.
                    CheckName(member.Element->Name);
                    info.Type = BinaryType::SystemClass;
                    info.TypeName = Wire::RecordListTypeName(member.Element->Name, library_);
                    break;
            }
            members.push_back(std::move(info));
        }
        return members;
    }

    // Describes the three fields of a list object. Their order must match WriteList, which writes
    // the array reference, then the count, then the version.
    std::vector<MemberInfo> ListMembers(const ClassLayout* element) {
        std::vector<MemberInfo> members(3);
        members[0].Name = Wire::ItemsMember;
        members[1].Name = Wire::SizeMember;
        members[2].Name = Wire::VersionMember;
        if (element == nullptr) {
            // The element code is left at its Int32 default, which makes this an Int32 array.
            members[0].Type = BinaryType::PrimitiveArray;
        } else {
            members[0].Type = BinaryType::Class;
            members[0].TypeName = element->Name + "[]";
            members[0].WithLibrary = true;
        }
        return members;
    }

    // The class part of an object record: full metadata the first time a type name is written,
    // afterwards a ClassWithId pointing at that first record.
    void WriteClassHeader(std::int32_t id, const std::string& name, bool system,
                          const std::vector<MemberInfo>& members) {
        // The lookup uses the name alone, so layouts that share a name must have the same members.
        // A ClassWithId record carries no member list, and its values are read by the first
        // record's metadata.
        const auto known = metadataIds_.find(name);
        if (known != metadataIds_.end()) {
            out_.Record(RecordType::ClassWithId);
            out_.I32(id);
            out_.I32(known->second);
            return;
        }
        // Registers the object's own id, since the metadata lives inside this object's record and
        // later ones refer to it there.
        metadataIds_.emplace(name, id);
        out_.Record(system ? RecordType::SystemClassWithMembersAndTypes
                           : RecordType::ClassWithMembersAndTypes);
        out_.I32(id);
        out_.String(name);
        out_.I32(static_cast<std::int32_t>(members.size()));
        // The format stores metadata in columns: all names, then all type codes, then the extra
        // type information. Hence three passes over the same rows, which cannot be merged into
        // one.
        for (const MemberInfo& member : members)
            out_.String(member.Name);
        for (const MemberInfo& member : members)
            out_.U8(static_cast<std::uint8_t>(member.Type));
        // An Int32 member adds the single byte 8 here, a list member adds its full type name, and
        // a record array adds its name plus the library id.
        for (const MemberInfo& member : members) {
            switch (member.Type) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    out_.U8(static_cast<std::uint8_t>(member.Primitive));
                    break;
                case BinaryType::SystemClass:
                    out_.String(member.TypeName);
                    break;
                case BinaryType::Class:
                    out_.String(member.TypeName);
                    out_.I32(libraryId_);
                    break;
                default:
                    break;
            }
        }
        // Only the non-system class record ends with a library id. For a list, the library is
        // already spelled out inside the type name.
        if (!system)
            out_.I32(libraryId_);
    }

    // The id may belong to an object that is not written yet. Whoever calls this must have queued
    // that object or know that it was queued before.
    void Reference(std::int32_t id) {
        out_.Record(RecordType::MemberReference);
        out_.I32(id);
    }

    template <class T>
    std::int32_t CapacityOf(const List<T>& list, const std::string& member) {
        // A stored Capacity counts only if the items fit in it. With five items, a Capacity of 3
        // is ignored and gives 8, while 5 is kept as 5. An empty list with no Capacity gets 0.
        const std::int64_t count = static_cast<std::int64_t>(list.Items.size());
        std::int64_t capacity = GrowthCapacity(list.Items.size());
        if (list.Capacity && *list.Capacity >= count)
            capacity = *list.Capacity;
        // Tested while the value is still 64 bits wide, before it is narrowed. The 0 returned on
        // failure is not a real capacity, so WriteList tests error_ first.
        if (capacity > MaxListCapacity) {
            Fail("list member '" + member + "' is larger than the largest list the file can hold");
            return 0;
        }
        return static_cast<std::int32_t>(capacity);
    }

    // Writes a record's header and then its values in layout order. Lists are only referred to
    // here and queued, so nested data does not deepen the call stack.
    void WriteRecord(std::int32_t id, const ClassLayout& layout, const Record& record, int depth) {
        // The root has depth 0, so depth 64 is still accepted and 65 fails. An empty list held by
        // a record at depth 64 passes, because the check runs only for actual records.
        if (depth > Wire::MaxNesting) {
            Fail("records nest deeper than " + std::to_string(Wire::MaxNesting) + " levels");
            return;
        }
        // Equal sizes are what make indexing both vectors with one counter valid in the loop
        // below.
        if (record.Members.size() != layout.Members.size()) {
            Fail("a '" + layout.Name + "' record holds " + std::to_string(record.Members.size()) +
                 " values for " + std::to_string(layout.Members.size()) + " members");
            return;
        }
        CheckName(layout.Name);
        const std::vector<MemberInfo> members = MembersOf(layout);
        // Covers the class name and all the member rows at once. It must come before the header,
        // which would otherwise register metadata built from a failed layout.
        if (!error_.empty())
            return;
        WriteClassHeader(id, layout.Name, false, members);
        for (std::size_t i = 0; i < layout.Members.size(); ++i) {
            const MemberLayout& member = layout.Members[i];
            const Value& value = record.Members[i];
            // No conversion takes place: an int32 in a Single member is refused even though it
            // would fit. Once this passes, the std::get calls below cannot throw.
            const bool matches =
                (member.Kind == MemberKind::Int32 && std::holds_alternative<std::int32_t>(value)) ||
                (member.Kind == MemberKind::Single && std::holds_alternative<float>(value)) ||
                (member.Kind == MemberKind::Boolean && std::holds_alternative<bool>(value)) ||
                (member.Kind == MemberKind::Int32List &&
                 std::holds_alternative<Int32List>(value)) ||
                (member.Kind == MemberKind::RecordList &&
                 std::holds_alternative<RecordList>(value));
            if (!matches) {
                Fail("member '" + member.Name + "' of '" + layout.Name +
                     "' holds a value of another kind");
                return;
            }
            switch (member.Kind) {
                case MemberKind::Int32:
                    out_.I32(std::get<std::int32_t>(value));
                    break;
                case MemberKind::Single: {
                    const float single = std::get<float>(value);
                    // Rejects NaN and both infinities.
                    if (!std::isfinite(single)) {
                        Fail("member '" + member.Name + "' of '" + layout.Name + "' is not finite");
                        return;
                    }
                    out_.F32(single);
                    break;
                }
                case MemberKind::Boolean:
                    out_.U8(std::get<bool>(value) ? 1 : 0);
                    break;
                case MemberKind::Int32List: {
                    // The id is taken now, in member order, though the list follows later. The
                    // depth stays as it is because an Int32 list holds no records.
                    const std::int32_t listId = nextId_++;
                    queue_.push_back({Pending::Kind::Int32List, listId, &std::get<Int32List>(value),
                                      nullptr, 0, depth});
                    Reference(listId);
                    break;
                }
                case MemberKind::RecordList: {
                    const std::int32_t listId = nextId_++;
                    // The records in this list sit one level below the current one, so a list in
                    // the root passes depth 1 to its items.
                    queue_.push_back({Pending::Kind::RecordList, listId,
                                      &std::get<RecordList>(value), member.Element, 0, depth + 1});
                    Reference(listId);
                    break;
                }
            }
        }
    }

    // A list record; its backing array is referred to and written later.
    template <class T>
    void WriteList(const Pending& pending, const List<T>& list, const ClassLayout* element) {
        const std::string memberName = element ? element->Name + " list" : "Int32 list";
        const std::int32_t capacity = CapacityOf(list, memberName);
        // Nothing of this list may be written if its capacity was refused.
        if (!error_.empty())
            return;
        const std::string typeName =
            element ? Wire::RecordListTypeName(element->Name, library_) : Wire::Int32ListTypeName();
        WriteClassHeader(pending.id, typeName, true, ListMembers(element));

        std::int32_t arrayId = 0;
        const std::string emptyKey = element ? element->Name : std::string();
        // Sharing depends on capacity, not on the item count: an empty list with a stored Capacity
        // of 4 still gets its own array of four slots.
        const auto shared =
            capacity == 0 ? sharedEmptyArrays_.find(emptyKey) : sharedEmptyArrays_.end();
        if (shared != sharedEmptyArrays_.end()) {
            arrayId = shared->second;
        } else {
            arrayId = nextId_++;
            // Registered at once, so the next empty list of this element type finds the id even
            // though the array is still waiting in the queue.
            if (capacity == 0)
                sharedEmptyArrays_.emplace(emptyKey, arrayId);
            queue_.push_back({element ? Pending::Kind::RecordArray : Pending::Kind::Int32Array,
                              arrayId, &list, element, capacity, pending.depth});
        }
        Reference(arrayId);
        // This is the item count, not the array length. A list of five with capacity 8 writes 5
        // here and refers to an array of eight.
        out_.I32(static_cast<std::int32_t>(list.Items.size()));
        // Without a stored version, the item count is used, which is the value a .NET list reaches
        // after that many Add calls.
        out_.I32(list.Version.value_or(static_cast<std::int32_t>(list.Items.size())));
    }

    void WriteInt32Array(const Pending& pending) {
        const auto& list = *static_cast<const Int32List*>(pending.value);
        out_.Record(RecordType::ArraySinglePrimitive);
        out_.I32(pending.id);
        // The length is the capacity, so exactly that many values must follow or the reader loses
        // its place.
        out_.I32(pending.capacity);
        out_.U8(static_cast<std::uint8_t>(PrimitiveType::Int32));
        for (std::int32_t item : list.Items)
            out_.I32(item);
        // Primitive slots cannot be null, so the spare ones are written out as zeros: five items
        // with capacity 8 are followed by three.
        for (std::size_t i = list.Items.size(); i < static_cast<std::size_t>(pending.capacity);
             ++i) {
            out_.I32(0);
        }
    }

    void WriteRecordArray(const Pending& pending) {
        const auto& list = *static_cast<const RecordList*>(pending.value);
        out_.Record(RecordType::BinaryArray);
        out_.I32(pending.id);
        out_.U8(0);  // single-dimensional, zero-based
        // The rank comes first and then one length per dimension, here a single one.
        out_.I32(1);
        out_.I32(pending.capacity);
        out_.U8(static_cast<std::uint8_t>(BinaryType::Class));
        // The array record names its element class without the "[]" that the list's metadata
        // carries.
        out_.String(pending.layout->Name);
        out_.I32(libraryId_);
        // Each item gets its own id and record, even if two items are equal. All the references
        // are written here in a row; the records come out of the queue later in the same order.
        for (const Record& item : list.Items) {
            const std::int32_t itemId = nextId_++;
            queue_.push_back(
                {Pending::Kind::Record, itemId, &item, pending.layout, 0, pending.depth});
            Reference(itemId);
        }
        // Not negative, because CapacityOf never returns less than the item count. Five items with
        // capacity 8 leave three nulls, written as a run of two bytes. A run of 255 still fits the
        // one-byte count; 256 needs the four-byte form.
        const std::int32_t nulls = pending.capacity - static_cast<std::int32_t>(list.Items.size());
        if (nulls == 1) {
            out_.Record(RecordType::ObjectNull);
        } else if (nulls >= 2 && nulls <= 255) {
            out_.Record(RecordType::ObjectNullMultiple256);
            out_.U8(static_cast<std::uint8_t>(nulls));
        } else if (nulls > 255) {
            out_.Record(RecordType::ObjectNullMultiple);
            out_.I32(nulls);
        }
    }

    // The casts trust that kind was set to match value when the entry was queued. Passing a null
    // element is what makes WriteList produce an Int32 list.
    void WritePending(const Pending& pending) {
        switch (pending.kind) {
            case Pending::Kind::Int32List:
                WriteList(pending, *static_cast<const Int32List*>(pending.value), nullptr);
                break;
            case Pending::Kind::RecordList:
                WriteList(pending, *static_cast<const RecordList*>(pending.value), pending.layout);
                break;
            case Pending::Kind::Int32Array:
                WriteInt32Array(pending);
                break;
            case Pending::Kind::RecordArray:
                WriteRecordArray(pending);
                break;
            case Pending::Kind::Record:
                WriteRecord(pending.id, *pending.layout, *static_cast<const Record*>(pending.value),
                            pending.depth);
                break;
        }
    }

    std::string library_;
    Wire::ByteWriter out_;
    // One counter serves the root, the library, lists, arrays and records, so no two of them share
    // an id.
    std::int32_t nextId_ = 1;
    std::int32_t libraryId_ = 0;
    std::map<std::string, std::int32_t> metadataIds_;        // type name -> id of its metadata
    std::map<std::string, std::int32_t> sharedEmptyArrays_;  // element type -> zero-length array
    std::deque<Pending> queue_;
    // Empty means that nothing has failed; it is the only error signal between the methods.
    std::string error_;
};

}  // namespace

Result<std::vector<std::uint8_t>> Encode(const ClassLayout& layout, const Record& root,
                                         std::string_view library) {
    // A fresh encoder per call keeps ids and metadata from leaking between outputs. The library
    // name is copied, and the layout and root are needed only until this returns.
    return Encoder(library).Run(layout, root);
}

}  // namespace Nrbf
