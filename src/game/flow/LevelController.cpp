/*
 * Turns the level number in the save record into a catalogue entry, then either names that entry's
 * scene or places its content. Both paths go through GetLevel, so the scene loaded and the content
 * put into it agree as long as the saved level stays the same in between. Problems are logged and
 * answered with a fallback or an early return.
 */
#include "game/flow/LevelController.h"

#include "game/save/SaveMgr.h"
#include "platform/log.h"
#include "platform/math.h"

namespace {
int CurrentLevelIndex() {
    if (!SaveMgr::Data) {
        Log::Error("LevelController: the save record is not loaded; using level 0");
        return 0;
    }
    return SaveMgr::Data->Level;
}
}  // namespace

int LevelController::EntryIndex(int level, int entryCount) {
    if (entryCount <= 0)
        return 0;
    if (level >= 0 && level < entryCount)
        return level;
    // With 10 entries, level 23 gives 3. Level -3 leaves -3, since C++ keeps the sign of the
    // dividend, and adding 10 makes it 7.
    const int remainder = level % entryCount;
    // A negative index (a damaged record) still lands inside the table.
    return remainder < 0 ? remainder + entryCount : remainder;
}

LevelController::Level LevelController::GetLevel() const {
    if (Levels.empty()) {
        Log::Error("LevelController: the level table is empty; playing the default entry");
        return Level{};
    }
    const int count = static_cast<int>(Levels.size());
    return Levels[static_cast<std::size_t>(EntryIndex(CurrentLevelIndex(), count))];
}

std::string LevelController::GetNextLevel() const {
    return std::string(ToString(GetLevel().Map));
}

void LevelController::GetLevelData() {
    const Level level = GetLevel();
    if (!level.TargetPrefab) {
        Log::Error("LevelController: the level entry has no content template");
        return;
    }
    GameObject* content = Instantiate(level.TargetPrefab.Get(), Vec3::Zero, Quat::Identity);
    if (!content)
        return;  // logged by Instantiate
    // Tested before GetChild(0) is used. The content stays in the scene on this path; only
    // StartingObjects is not moved.
    if (content->GetTransform().ChildCount() == 0) {
        Log::Error("LevelController: the content template '" + content->Name() +
                   "' has no start marker (child 0)");
        return;
    }
    const Transform* marker = content->GetTransform().GetChild(0);
    GameObject* group = GameObject::Find("StartingObjects");
    if (!group) {
        Log::Error("LevelController: the scene has no \"StartingObjects\" object");
        return;
    }
    StartingObjects = &group->GetTransform();
    StartingObjects->SetPositionAndRotation(marker->Position(), marker->Rotation());
}

REGISTER_COMPONENT(LevelController);
