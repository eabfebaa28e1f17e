#pragma once
// Object serialisation: the binary object-graph format of the save file (MS-NRBF, as the .NET
// binary serialiser writes it) and the JSON document type of the text record files.
//
// A binary file holds one record of a class of the game's code library. The game describes the
// class to the codec as a layout (class name, member names and kinds in declaration order); the
// codec knows the wire format, how .NET lays out its generic lists, and nothing about the game.
// Decoding is strict and bounded: anything but a well-formed stream holding exactly one record of
// the layout is rejected with a reason, and no input makes it allocate more than its size
// justifies, throw or crash.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// A JSON document whose objects keep their keys in insertion order, so a record written field by
// field comes out in declaration order.
using Json = nlohmann::ordered_json;

namespace Nrbf {

// The largest list capacity the codec writes or reads back.
inline constexpr std::int32_t MaxListCapacity = 16'777'216;

// What a member of a class holds: a primitive, a List<int>, or a List<T> of a class of the game.
enum class MemberKind : std::uint8_t { Int32, Single, Boolean, Int32List, RecordList };

struct ClassLayout;

struct MemberLayout {
    std::string Name;
    MemberKind Kind = MemberKind::Int32;
    const ClassLayout* Element = nullptr;  // the element class of a RecordList member
};

// A class of the game's code library: its name and its serialised members, in declaration order.
struct ClassLayout {
    std::string Name;
    std::vector<MemberLayout> Members;
};

// A .NET List<T>: its items plus the capacity and modification count it is stored with. Unset,
// they are those of a list built by adding the items one by one (capacity 0, 4, 8, 16, ...; version
// = count). Decoding sets both to what the file holds, so a re-encoded record keeps them.
template <class T>
struct List {
    List() = default;
    explicit List(std::vector<T> items, std::optional<std::int32_t> capacity = std::nullopt,
                  std::optional<std::int32_t> version = std::nullopt)
        : Items(std::move(items)), Capacity(capacity), Version(version) {}

    std::vector<T> Items;
    std::optional<std::int32_t> Capacity;
    std::optional<std::int32_t> Version;
    bool operator==(const List&) const = default;
};

struct Record;
using Int32List = List<std::int32_t>;
using RecordList = List<Record>;
// One member value; its alternative matches the member's kind (Int32, Single, Boolean, ...).
using Value = std::variant<std::int32_t, float, bool, Int32List, RecordList>;

// The member values of one object, in the order of its class layout.
struct Record {
    std::vector<Value> Members;
    bool operator==(const Record&) const = default;
};

// A value, or the reason there is none.
template <class T>
struct Result {
    std::optional<T> Value;
    std::string Error;
    explicit operator bool() const { return Value.has_value(); }
    static Result Success(T value) { return {std::move(value), {}}; }
    static Result Failure(std::string error) { return {std::nullopt, std::move(error)}; }
};

// The stream of `root`, a record of `layout` whose class lives in the library with the full
// assembly name `library` ("Name, Version=..., Culture=..., PublicKeyToken=..."). Byte for byte
// what the .NET serialiser writes for the same object graph. Fails (and writes nothing) when the
// record does not match the layout, a Single is not finite or a list is larger than
// MaxListCapacity.
Result<std::vector<std::uint8_t>> Encode(const ClassLayout& layout, const Record& root,
                                         std::string_view library);

// The record held by `bytes`, which must be one complete stream whose root object is a `layout`
// record of `library` (the stream may name the library by its full or its simple name).
Result<Record> Decode(std::span<const std::uint8_t> bytes, const ClassLayout& layout,
                      std::string_view library);

}  // namespace Nrbf
