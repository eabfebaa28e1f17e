#include "game/save/SaveData.h"

#include <string_view>
#include <utility>
#include <variant>

namespace {

// The game's code library as the save file names it.
constexpr std::string_view kLibrary =
    "BeeGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

using Kind = Nrbf::MemberKind;

const Nrbf::ClassLayout& MissionLayout() {
    static const Nrbf::ClassLayout layout{
        "PlayerMissionData",
        {{"Id", Kind::Int32}, {"Progress", Kind::Int32}, {"Claimed", Kind::Boolean}}};
    return layout;
}

// The members in declaration order; the save file depends on this order and these names.
const Nrbf::ClassLayout& SaveLayout() {
    static const Nrbf::ClassLayout layout{
        "SaveData",
        {{"LaunchCount", Kind::Int32},
         {"Level", Kind::Int32},
         {"Loops", Kind::Int32},
         {"Currency", Kind::Int32},
         {"UnlockProgress", Kind::Single},
         {"CurrentSkin", Kind::Int32},
         {"CurrentHive", Kind::Int32},
         {"SkinUnlocks", Kind::Int32List},
         {"HiveUnlocks", Kind::Int32List},
         {"SpeedUpgrade", Kind::Int32},
         {"StingUpgrade", Kind::Int32},
         {"BaseUpgrade", Kind::Int32},
         {"KeysCollected", Kind::Int32},
         {"PlayerMissionData", Kind::RecordList, &MissionLayout()},
         {"Vibrate", Kind::Boolean},
         {"Sound", Kind::Boolean}}};
    return layout;
}

// Decoding guarantees each value's kind from the layout; a mismatch could only come from a
// layout error, and then reads as the default instead of throwing.
template <class T>
T As(const Nrbf::Value& value) {
    const T* held = std::get_if<T>(&value);
    return held != nullptr ? *held : T{};
}

}  // namespace

Nrbf::Result<std::vector<std::uint8_t>> SaveData::Serialize() const {
    Nrbf::RecordList missions;
    missions.Items.reserve(PlayerMissionData.size());
    for (const ::PlayerMissionData& mission : PlayerMissionData) {
        missions.Items.push_back(Nrbf::Record{{mission.Id, mission.Progress, mission.Claimed}});
    }
    const Nrbf::Record record{{LaunchCount, Level, Loops, Currency, UnlockProgress, CurrentSkin,
                               CurrentHive, Nrbf::Int32List(SkinUnlocks),
                               Nrbf::Int32List(HiveUnlocks), SpeedUpgrade, StingUpgrade,
                               BaseUpgrade, KeysCollected, std::move(missions), Vibrate, Sound}};
    return Nrbf::Encode(SaveLayout(), record, kLibrary);
}

Nrbf::Result<SaveData> SaveData::Deserialize(std::span<const std::uint8_t> bytes) {
    Nrbf::Result<Nrbf::Record> decoded = Nrbf::Decode(bytes, SaveLayout(), kLibrary);
    if (!decoded)
        return Nrbf::Result<SaveData>::Failure(std::move(decoded.Error));
    const std::vector<Nrbf::Value>& m = decoded.Value->Members;
    if (m.size() != SaveLayout().Members.size()) {
        return Nrbf::Result<SaveData>::Failure("the record does not have the save layout");
    }

    SaveData data;
    data.LaunchCount = As<std::int32_t>(m[0]);
    data.Level = As<std::int32_t>(m[1]);
    data.Loops = As<std::int32_t>(m[2]);
    data.Currency = As<std::int32_t>(m[3]);
    data.UnlockProgress = As<float>(m[4]);
    data.CurrentSkin = As<std::int32_t>(m[5]);
    data.CurrentHive = As<std::int32_t>(m[6]);
    data.SkinUnlocks = As<Nrbf::Int32List>(m[7]).Items;
    data.HiveUnlocks = As<Nrbf::Int32List>(m[8]).Items;
    data.SpeedUpgrade = As<std::int32_t>(m[9]);
    data.StingUpgrade = As<std::int32_t>(m[10]);
    data.BaseUpgrade = As<std::int32_t>(m[11]);
    data.KeysCollected = As<std::int32_t>(m[12]);
    for (const Nrbf::Record& item : As<Nrbf::RecordList>(m[13]).Items) {
        ::PlayerMissionData mission;
        if (item.Members.size() == 3) {
            mission.Id = As<std::int32_t>(item.Members[0]);
            mission.Progress = As<std::int32_t>(item.Members[1]);
            mission.Claimed = As<bool>(item.Members[2]);
        }
        data.PlayerMissionData.push_back(mission);
    }
    data.Vibrate = As<bool>(m[14]);
    data.Sound = As<bool>(m[15]);
    return Nrbf::Result<SaveData>::Success(std::move(data));
}
