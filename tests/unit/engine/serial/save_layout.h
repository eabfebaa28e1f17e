/*
 * Builds the expected records and the altered byte streams that codec tests feed in and compare.
 * Two layouts fix the order and kind of the members, Fields holds the same values in plain C++
 * form, and ToRecord turns Fields into a positional record that has to follow the layout's order.
 * ContentsOf then strips list bookkeeping when a test cares about contents alone. The byte helpers
 * return new streams rather than editing the caller's, and most of them reduce to Splice, so its
 * bounds apply to them too.
 */
#pragma once
// A layout of the shape of the player's save record, described here from the outside so the codec
// is tested on its own, plus functions to build records and edit streams byte by byte.

#include "platform/serial.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Nrbf {
// Readable test failures: "{1, 2.5, true, [1 2]/4 v2, [{...}]/4 v1}".
inline void PrintTo(const Record& record, std::ostream* os) {
    *os << "{";
    // Lives in the record's own namespace because GoogleTest finds PrintTo by argument-dependent
    // lookup.
    for (std::size_t i = 0; i < record.Members.size(); ++i) {
        if (i > 0)
            *os << ", ";
        const Value& value = record.Members[i];
        // Both list kinds share this tail. An unset capacity or version prints as "auto", so a
        // list with capacity 4 and no version ends in "]/4 vauto".
        const auto listState = [os](const auto& list) {
            *os << "]/" << (list.Capacity ? std::to_string(*list.Capacity) : "auto") << " v"
                << (list.Version ? std::to_string(*list.Version) : "auto");
        };
        // get_if gives null for an alternative the value does not hold, so at most one of these
        // separate checks prints for a member.
        if (const auto* n = std::get_if<std::int32_t>(&value))
            *os << *n;
        if (const auto* f = std::get_if<float>(&value))
            *os << *f;
        if (const auto* b = std::get_if<bool>(&value))
            *os << (*b ? "true" : "false");
        if (const auto* ints = std::get_if<Int32List>(&value)) {
            *os << "[";
            for (std::int32_t item : ints->Items)
                *os << item << " ";
            listState(*ints);
        }
        if (const auto* records = std::get_if<RecordList>(&value)) {
            *os << "[";
            // Recursion prints nested records in the same form, list state included.
            for (const Record& item : records->Items)
                PrintTo(item, os);
            listState(*records);
        }
    }
    *os << "}";
}
}  // namespace Nrbf

namespace SaveShape {

using Bytes = std::vector<std::uint8_t>;
inline constexpr std::string_view kLibrary =
    "BeeGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// The layout is a function-local static, built on the first call, so the returned reference and
// the address SaveLayout stores stay valid for later calls.
inline const Nrbf::ClassLayout& MissionLayout() {
    using K = Nrbf::MemberKind;
    static const Nrbf::ClassLayout layout{
        "PlayerMissionData", {{"Id", K::Int32}, {"Progress", K::Int32}, {"Claimed", K::Boolean}}};
    return layout;
}

inline const Nrbf::ClassLayout& SaveLayout() {
    using K = Nrbf::MemberKind;
    // Order matters here: ToRecord supplies its values by position, so a member added or moved in
    // this list needs the same change there. PlayerMissionData is the one entry with a nested
    // layout, held as a pointer to the static in MissionLayout.
    static const Nrbf::ClassLayout layout{"SaveData",
                                          {{"LaunchCount", K::Int32},
                                           {"Level", K::Int32},
                                           {"Loops", K::Int32},
                                           {"Currency", K::Int32},
                                           {"UnlockProgress", K::Single},
                                           {"CurrentSkin", K::Int32},
                                           {"CurrentHive", K::Int32},
                                           {"SkinUnlocks", K::Int32List},
                                           {"HiveUnlocks", K::Int32List},
                                           {"SpeedUpgrade", K::Int32},
                                           {"StingUpgrade", K::Int32},
                                           {"BaseUpgrade", K::Int32},
                                           {"KeysCollected", K::Int32},
                                           {"PlayerMissionData", K::RecordList, &MissionLayout()},
                                           {"Vibrate", K::Boolean},
                                           {"Sound", K::Boolean}}};
    return layout;
}

// Same order as MissionLayout: id, progress, claimed.
struct Mission {
    std::int32_t Id = 0, Progress = 0;
    bool Claimed = false;
};

// The values of a save-shaped record; unset lists get the capacity of a list filled by adding.
struct Fields {
    std::int32_t LaunchCount = 0, Level = 0, Loops = 0, Currency = 0;
    float UnlockProgress = 0;
    std::int32_t CurrentSkin = 0, CurrentHive = 0;
    std::vector<std::int32_t> Skins, Hives;
    std::int32_t Speed = 0, Sting = 0, Base = 0, Keys = 0;
    std::vector<Mission> Missions;
    // These two default to true, unlike the zero scalars, so a default Fields is not an all-zero
    // record.
    bool Vibrate = true, Sound = true;
};

// The record of the reference stream with lists and missions.
inline Fields ListsAndMissions() {
    // Scalars keep their defaults, which leaves the lists and missions as the part that differs
    // from an empty save.
    Fields f;
    f.Skins = {2, 5};
    f.Hives = {3};
    f.Missions = {{8, 1, false}, {9, 0, true}};
    return f;
}

// The record of the reference stream with non-zero scalars.
inline Fields NonZeroScalars() {
    // Hives stays empty here, so the record also covers an empty list next to filled ones. The
    // negative currency exercises the sign bits, and 0.75 has an exact binary form, so it can be
    // compared without rounding.
    Fields f;
    f.LaunchCount = 12;
    f.Level = 34;
    f.Loops = 2;
    f.Currency = -5;
    f.UnlockProgress = 0.75f;
    f.CurrentSkin = 5;
    f.CurrentHive = 3;
    f.Skins = {0, 1, 2, 3, 4};
    f.Speed = 1;
    f.Sting = 2;
    f.Base = 3;
    f.Keys = 7;
    f.Missions = {{1, 10, true}, {2, 20, false}, {3, 30, true}};
    // Sound stays true, so swapping the two trailing booleans would show.
    f.Vibrate = false;
    return f;
}

inline Fields WithLists(std::vector<std::int32_t> skins, std::vector<Mission> missions) {
    Fields f;
    f.Skins = std::move(skins);
    f.Missions = std::move(missions);
    return f;
}

// The C++ type of each field picks the alternative of the value: int32, float, bool or a list.
// Changing a field's type in Fields would therefore change the kind stored in the record, and it
// would no longer fit the layout.
inline Nrbf::Record ToRecord(const Fields& f) {
    Nrbf::RecordList missions;
    for (const Mission& m : f.Missions) {
        missions.Items.push_back(Nrbf::Record{{m.Id, m.Progress, m.Claimed}});
    }
    return Nrbf::Record{{f.LaunchCount, f.Level, f.Loops, f.Currency, f.UnlockProgress,
                         f.CurrentSkin, f.CurrentHive, Nrbf::Int32List(f.Skins),
                         Nrbf::Int32List(f.Hives), f.Speed, f.Sting, f.Base, f.Keys, missions,
                         f.Vibrate, f.Sound}};
}

// The record with every list's capacity and version cleared, for comparing contents only.
inline Nrbf::Record ContentsOf(Nrbf::Record record) {
    // The parameter is a copy, so the caller's record keeps its capacities and versions. Mission
    // records are cleaned by recursion, which would also reach lists nested inside them.
    for (Nrbf::Value& value : record.Members) {
        if (auto* ints = std::get_if<Nrbf::Int32List>(&value)) {
            ints->Capacity.reset();
            ints->Version.reset();
        } else if (auto* records = std::get_if<Nrbf::RecordList>(&value)) {
            records->Capacity.reset();
            records->Version.reset();
            for (Nrbf::Record& item : records->Items)
                item = ContentsOf(item);
        }
    }
    return record;
}

// Converting to unsigned first makes the shifts work on the plain bit pattern. For example 258
// gives 02 01 00 00, and -5 gives FB FF FF FF.
inline Bytes LittleEndian(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

// Parts are appended in the order given, and an empty part adds nothing.
inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// `bytes` with `remove` bytes at `offset` replaced by `insert`.
inline Bytes Splice(Bytes bytes, std::size_t offset, std::size_t remove, const Bytes& insert) {
    // The range offset to offset + remove must lie inside the stream, or the iterators are
    // invalid. Erasing first means the insertion point is still offset: {1, 2, 3, 4} with offset
    // 1, remove 2 and insert {9} becomes {1, 9, 4}.
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                bytes.begin() + static_cast<std::ptrdiff_t>(offset + remove));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(offset), insert.begin(), insert.end());
    return bytes;
}

// `bytes` overwritten with `with` from `offset` on.
inline Bytes Patch(const Bytes& bytes, std::size_t offset, const Bytes& with) {
    // Removing as many bytes as are inserted keeps the length and all later offsets unchanged. The
    // patch must fit before the end of the stream.
    return Splice(bytes, offset, with.size(), with);
}

// `bytes` with `record` inserted just before the closing MessageEnd.
inline Bytes BeforeEnd(const Bytes& bytes, const Bytes& record) {
    // The last byte is taken to be MessageEnd. The stream must not be empty, because the unsigned
    // size minus one would wrap around.
    return Splice(bytes, bytes.size() - 1, 0, record);
}

// Every occurrence of `from` replaced by `to` (same length).
inline Bytes ReplaceAll(Bytes bytes, std::string_view from, std::string_view to) {
    // Adding to i instead of subtracting from the size avoids unsigned wrap-around when the text
    // is longer than the stream. The scan moves one byte at a time, even after a replacement, so
    // freshly written text can be matched again.
    for (std::size_t i = 0; i + from.size() <= bytes.size(); ++i) {
        if (std::equal(from.begin(), from.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i))) {
            std::copy(to.begin(), to.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return bytes;
}

}  // namespace SaveShape
