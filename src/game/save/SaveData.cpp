/*
 * Converts the player's record to and from the save file's bytes, and brings loaded values back
 * into range. The field tables of the saved classes drive both directions: LayoutOf turns a table
 * into a layout, ToRecord and FromRecord walk the same table to move values, and Stored chooses
 * the conversion by member type. Because layout and values come from one list, they agree in
 * number, order and kind. Deserialize does no range checking; that is ClampToGameRange, which the
 * loader calls afterwards.
 */
#include "game/save/SaveData.h"

#include "game/save/SaveField.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace {

// The game's code library as the save file names it.
constexpr std::string_view kLibrary =
    "BeeGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

using Kind = Nrbf::MemberKind;

// Decoding guarantees each value's kind from the layout; a mismatch could only come from a
// layout error, and then reads as the default instead of throwing.
template <class T>
T As(const Nrbf::Value& value) {
    // The pointer form of get_if yields null on another alternative, where std::get would throw. T
    // has to be exactly one of the variant's alternatives, or this does not compile.
    const T* held = std::get_if<T>(&value);
    return held != nullptr ? *held : T{};
}

// These three are declared ahead because Stored for a list of saved classes calls them, while
// their own bodies use Stored again for each member.
template <class Owner>
const Nrbf::ClassLayout& LayoutOf();
template <class Owner>
Nrbf::Record ToRecord(const Owner& owner);
template <class Owner>
void FromRecord(const Nrbf::Record& record, Owner& owner);

// How a member of type T is stored: the kind the file gives it, and its value in a record.
template <class T>
struct Stored;

// Each specialisation offers the same four things: kKind, Element, Encode and Decode. A member
// type without a specialisation fails to compile, so a new type in a field table needs one here
// first.
template <>
struct Stored<int> {
    // Decode looks the value up as std::int32_t; were int another type, Encode could pick a
    // different alternative and the two would no longer match.
    static_assert(std::is_same_v<int, std::int32_t>);
    static constexpr Kind kKind = Kind::Int32;
    static const Nrbf::ClassLayout* Element() { return nullptr; }
    static Nrbf::Value Encode(int value) { return value; }
    static void Decode(const Nrbf::Value& value, int& member) { member = As<std::int32_t>(value); }
};

template <>
struct Stored<float> {
    static constexpr Kind kKind = Kind::Single;
    static const Nrbf::ClassLayout* Element() { return nullptr; }
    static Nrbf::Value Encode(float value) { return value; }
    static void Decode(const Nrbf::Value& value, float& member) { member = As<float>(value); }
};

template <>
struct Stored<bool> {
    static constexpr Kind kKind = Kind::Boolean;
    static const Nrbf::ClassLayout* Element() { return nullptr; }
    static Nrbf::Value Encode(bool value) { return value; }
    static void Decode(const Nrbf::Value& value, bool& member) { member = As<bool>(value); }
};

// A List<int>, written as if built by adding the items one by one.
template <>
struct Stored<std::vector<int>> {
    // This full specialisation wins over the general vector one below. Without it a list of ids
    // would ask for LayoutOf<int>, and int has no field table.
    static constexpr Kind kKind = Kind::Int32List;
    static const Nrbf::ClassLayout* Element() { return nullptr; }
    static Nrbf::Value Encode(const std::vector<int>& items) { return Nrbf::Int32List(items); }
    static void Decode(const Nrbf::Value& value, std::vector<int>& member) {
        member = As<Nrbf::Int32List>(value).Items;
    }
};

// A List<T> of a saved class, written as if built by adding the items one by one.
template <class Item>
struct Stored<std::vector<Item>> {
    static constexpr Kind kKind = Kind::RecordList;
    // The element's layout goes along with the list's kind, so the layouts nest: the save record's
    // layout points to the mission layout.
    static const Nrbf::ClassLayout* Element() { return &LayoutOf<Item>(); }
    static Nrbf::Value Encode(const std::vector<Item>& items) {
        Nrbf::RecordList list;
        list.Items.reserve(items.size());
        for (const Item& item : items)
            list.Items.push_back(ToRecord(item));
        return list;
    }
    static void Decode(const Nrbf::Value& value, std::vector<Item>& member) {
        // Decoding replaces the list, so items the member held before do not survive in front of
        // the decoded ones.
        member.clear();
        // As returns a copy. Naming its Items member directly in the loop keeps that temporary
        // alive until the loop ends.
        for (const Nrbf::Record& record : As<Nrbf::RecordList>(value).Items) {
            // Starts from the class's defaults. A record of the wrong shape therefore still adds
            // one default item, and the list keeps its length.
            Item item;
            FromRecord(record, item);
            member.push_back(std::move(item));
        }
    }
};

template <class Owner, class T>
Nrbf::MemberLayout MemberOf(const SaveField<Owner, T>& field) {
    // Element is null for everything but lists of saved classes. Where it is set, it points to a
    // function-local static, so the pointer stays valid after this returns.
    return {std::string(field.Name), Stored<T>::kKind, Stored<T>::Element()};
}

// The class layout of `Owner`, built once from its field table.
template <class Owner>
const Nrbf::ClassLayout& LayoutOf() {
    // Building the layout also builds those of its list elements. A saved class must therefore not
    // hold a list of itself, directly or through another class, since that would re-enter this
    // initialiser while it is still running.
    static const Nrbf::ClassLayout layout = [] {
        Nrbf::ClassLayout built{std::string(Owner::ClassName), {}};
        // The comma fold runs from left to right, so the members are appended in table order.
        std::apply([&](const auto&... field) { (built.Members.push_back(MemberOf(field)), ...); },
                   Owner::SaveFields());
        return built;
    }();
    return layout;
}

template <class Owner>
Nrbf::Record ToRecord(const Owner& owner) {
    Nrbf::Record record;
    ForEachSaveField(owner, [&](std::string_view, const auto& member) {
        // The visitor receives a const reference; decay_t strips both the const and the reference,
        // so that the plain member type selects the Stored specialisation.
        record.Members.push_back(Stored<std::decay_t<decltype(member)>>::Encode(member));
    });
    return record;
}

// Fills `owner` from a record of its layout; a record of another shape leaves it as it is.
template <class Owner>
void FromRecord(const Nrbf::Record& record, Owner& owner) {
    // The count check is what keeps the indexing below within bounds. Differing kinds are not
    // checked here; As turns those into defaults.
    if (record.Members.size() != LayoutOf<Owner>().Members.size())
        return;
    // Values carry no names in the record, so the running index alone ties value to member. It
    // matches because ToRecord visits the same table in the same order.
    std::size_t index = 0;
    ForEachSaveField(owner, [&](std::string_view, auto& member) {
        Stored<std::decay_t<decltype(member)>>::Decode(record.Members[index++], member);
    });
}

}  // namespace

Nrbf::Result<std::vector<std::uint8_t>> SaveData::Serialize() const {
    return Nrbf::Encode(LayoutOf<SaveData>(), ToRecord(*this), kLibrary);
}

// Works in three steps: decode against the layout, check the member count, then fill a new record.
// Either failure comes back as a reason and no partly filled record.
Nrbf::Result<SaveData> SaveData::Deserialize(std::span<const std::uint8_t> bytes) {
    Nrbf::Result<Nrbf::Record> decoded = Nrbf::Decode(bytes, LayoutOf<SaveData>(), kLibrary);
    if (!decoded)
        return Nrbf::Result<SaveData>::Failure(std::move(decoded.Error));
    // FromRecord silently skips a record with another member count. Without this test such a file
    // would count as loaded and give the player a fresh, empty record.
    if (decoded.Value->Members.size() != LayoutOf<SaveData>().Members.size()) {
        return Nrbf::Result<SaveData>::Failure("the record does not have the save layout");
    }
    SaveData data;
    FromRecord(*decoded.Value, data);
    return Nrbf::Result<SaveData>::Success(std::move(data));
}

namespace {

// A whole-number member of the record and the range the game keeps it in.
struct IntRange {
    std::string_view Name;
    // A pointer to member lets one loop in ClampToGameRange read and write whichever field an
    // entry names.
    int SaveData::*Field;
    int Min;
    int Max;
};

// Currency has no entry because its balance may be negative. INT_MAX as the maximum means that
// only the lower bound has an effect. A new whole-number member is left unchecked until it gets a
// line here.
constexpr IntRange kIntRanges[] = {
    {"LaunchCount", &SaveData::LaunchCount, 0, INT_MAX},
    {"Level", &SaveData::Level, 0, SaveData::MaxLevel},
    {"Loops", &SaveData::Loops, 0, INT_MAX},
    {"CurrentSkin", &SaveData::CurrentSkin, 0, INT_MAX},
    {"CurrentHive", &SaveData::CurrentHive, 0, INT_MAX},
    {"SpeedUpgrade", &SaveData::SpeedUpgrade, 0, SaveData::MaxTrackUpgrade},
    {"StingUpgrade", &SaveData::StingUpgrade, 0, SaveData::MaxTrackUpgrade},
    {"BaseUpgrade", &SaveData::BaseUpgrade, 0, SaveData::MaxHiveUpgrade},
    {"KeysCollected", &SaveData::KeysCollected, 0, SaveData::MaxKeys},
};

// For a SpeedUpgrade of 250 the text reads "SpeedUpgrade 250 is outside the game's range: set to
// 100".
std::string Changed(std::string_view what, const std::string& from, const std::string& to) {
    return std::string(what) + " " + from + " is outside the game's range: set to " + to;
}

// Removes the negative ids of an unlock list; says so when there were any.
void DropNegativeIds(std::string_view name, std::vector<int>& ids,
                     std::vector<std::string>& changes) {
    // remove_if moves the ids to keep forward in their old order and returns the new end: 3, -1, 5
    // becomes 3, 5 with one place left over, which erase then cuts off.
    const auto end = std::remove_if(ids.begin(), ids.end(), [](int id) { return id < 0; });
    const auto dropped = static_cast<std::size_t>(ids.end() - end);
    if (dropped == 0)
        return;
    ids.erase(end, ids.end());
    changes.push_back(std::string(name) + ": " + std::to_string(dropped) +
                      " negative id(s) removed");
}

}  // namespace

std::vector<std::string> SaveData::ClampToGameRange() {
    std::vector<std::string> changes;
    for (const IntRange& range : kIntRanges) {
        // A reference into the record, so the assignment below changes the record itself. The text
        // is built before that, while the old value is still there.
        int& value = this->*range.Field;
        const int clamped = std::clamp(value, range.Min, range.Max);
        if (clamped != value) {
            changes.push_back(Changed(range.Name, std::to_string(value), std::to_string(clamped)));
            value = clamped;
        }
    }
    // Written as a negated range test because every comparison with NaN is false: NaN fails the
    // inner condition and enters the branch, which a test for "below 0 or above 1" would miss.
    if (!(UnlockProgress >= 0.0f && UnlockProgress <= 1.0f)) {
        // NaN is handled first, since clamp would hand it back unchanged. Otherwise 1.5 and
        // positive infinity become 1, and -0.2 becomes 0.
        const float clamped =
            std::isnan(UnlockProgress) ? 0.0f : std::clamp(UnlockProgress, 0.0f, 1.0f);
        changes.push_back(
            Changed("UnlockProgress", std::to_string(UnlockProgress), std::to_string(clamped)));
        UnlockProgress = clamped;
    }
    DropNegativeIds("SkinUnlocks", SkinUnlocks, changes);
    DropNegativeIds("HiveUnlocks", HiveUnlocks, changes);
    // Inside the class the plain name PlayerMissionData means this list, hence the leading :: for
    // the type. Missions have only a lower bound here, because the goals are not part of the
    // record.
    for (std::size_t i = 0; i < PlayerMissionData.size(); ++i) {
        ::PlayerMissionData& mission = PlayerMissionData[i];
        const std::string which = "PlayerMissionData[" + std::to_string(i) + "].";
        if (mission.Id < 0) {
            changes.push_back(Changed(which + "Id", std::to_string(mission.Id), "0"));
            mission.Id = 0;
        }
        if (mission.Progress < 0) {
            changes.push_back(Changed(which + "Progress", std::to_string(mission.Progress), "0"));
            mission.Progress = 0;
        }
    }
    return changes;
}
