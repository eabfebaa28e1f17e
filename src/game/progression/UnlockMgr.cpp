/*
 * Works out which catalogue items the player still lacks, picks one as a reward and records it.
 * PopulateAvailable() compares the catalogue with the owned ids in the save record, and
 * GetReward() draws from the lists it leaves behind. GetReward() does not rebuild them, so
 * UnlocksAvailable() or PopulateAvailable() has to run first, and again after GiveUnlock(), which
 * changes only the save record.
 */
#include "game/progression/UnlockMgr.h"

#include <algorithm>
#include <string>

#include "game/save/SaveMgr.h"
#include "platform/log.h"
#include "platform/random.h"

namespace {

bool Owns(const std::vector<int>& owned, int id) {
    return std::find(owned.begin(), owned.end(), id) != owned.end();
}

void AppendMissing(const std::vector<UnlockSO>& catalogue, const std::vector<int>& owned,
                   std::vector<UnlockSO>& available) {
    for (const UnlockSO& item : catalogue) {
        if (!Owns(owned, item.Id))
            available.push_back(item);
    }
}

}  // namespace

void UnlockMgr::OnCreate() {
    if (SkinUnlocks.empty() && HiveUnlocks.empty())
        Log::Error("UnlockMgr: the unlock catalogue is empty; nothing can ever be unlocked");
}

void UnlockMgr::PopulateAvailable() {
    // AppendMissing() only adds, so without clearing, each rebuild would list the same items again
    // and skew the draw.
    AvailableSkins.clear();
    AvailableHives.clear();
    const SaveData& save = SaveMgr::Record();
    AppendMissing(SkinUnlocks, save.SkinUnlocks, AvailableSkins);
    AppendMissing(HiveUnlocks, save.HiveUnlocks, AvailableHives);
}

bool UnlockMgr::UnlocksAvailable() {
    PopulateAvailable();
    return !AvailableSkins.empty() || !AvailableHives.empty();
}

float UnlockMgr::GetIncreaseAmount() const {
    const SaveData& save = SaveMgr::Record();
    // Default items are never stored, so they do not count: a new player has 0 here.
    const std::size_t owned = save.SkinUnlocks.size() + save.HiveUnlocks.size();
    if (owned == 0)
        return FirstFill;
    if (owned <= 5)
        return EarlyFill;
    return LateFill;
}

std::optional<UnlockSO> UnlockMgr::GetReward() const {
    if (SaveMgr::Record().Level == FirstUnlockLevel) {
        for (const UnlockSO& item : AvailableSkins) {
            if (item.Id == FirstSkin)
                return item;
        }
        // Skin 2 is already owned: the ordinary draw below.
    }
    const std::vector<UnlockSO>* list = nullptr;
    if (!AvailableSkins.empty() && !AvailableHives.empty()) {
        // The flip is between lists, not items: with 9 skins and 1 hive left, the hive comes up
        // half the time and each skin once in 18.
        list = Random::Value() >= 0.5f ? &AvailableHives : &AvailableSkins;
    } else if (!AvailableSkins.empty()) {
        list = &AvailableSkins;
    } else if (!AvailableHives.empty()) {
        list = &AvailableHives;
    } else {
        Log::Error("UnlockMgr.GetReward: nothing is left to unlock");
        return std::nullopt;
    }
    // At least one item is in the chosen list here, as empty lists were ruled out above.
    const int count = static_cast<int>(list->size());
    return (*list)[static_cast<std::size_t>(Random::Range(0, count))];
}

void UnlockMgr::GiveUnlock(const UnlockSO& data) {
    SaveData& save = SaveMgr::Record();
    // Ids are numbered within a type, so skin 3 and hive 3 are different items and must go to
    // separate lists.
    std::vector<int>& owned = data.Type == UnlockType::Hive ? save.HiveUnlocks : save.SkinUnlocks;
    // The default item (0) is everyone's and never stored; an item is stored once.
    if (data.Id != 0 && !Owns(owned, data.Id))
        owned.push_back(data.Id);
    // Equipping does not depend on the item being new: an owned item or the default 0 is equipped
    // too.
    if (data.Type == UnlockType::Hive)
        save.CurrentHive = data.Id;
    else
        save.CurrentSkin = data.Id;
    SaveMgr::Save();
}

REGISTER_COMPONENT(UnlockMgr);
