/*
 * Turns the saved level number into a world number with lit segments, or into the unlock panel,
 * and picks zone icons from the LevelController table. OnStart calls UpdateTracker, which either
 * hands a just-finished world to ShowUnlockPanel and stops, or lights the segments and goes on to
 * UpdateIcons. Both ways find sprites through GetMapId and then IconSprite, so the order of Icons
 * must match the numbers in GetMapId. Segments are switched on here but not off, so they have to
 * start inactive.
 */
#include "game/progression/LevelTrackerUI.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "game/flow/LevelController.h"
#include "game/save/SaveMgr.h"
#include "platform/log.h"
#include "platform/ui.h"

REGISTER_COMPONENT(LevelTrackerUI);

void LevelTrackerUI::Fields(FieldVisitor& f) {
    f("CurrentWorldText", CurrentWorldText);
    f("Fill", Fill);
    f("Icons", Icons);
    f("CurrentZoneImage", CurrentZoneImage);
    f("NextZoneImage", NextZoneImage);
    f("UnlockedPanel", UnlockedPanel);
    f("WorldUnlockedText", WorldUnlockedText);
    f("UnlockedWorldImage", UnlockedWorldImage);
}

void LevelTrackerUI::OnStart() {
    UpdateTracker();
}

void LevelTrackerUI::UpdateTracker() {
    const int level = SaveMgr::Record().Level;
    const int world = static_cast<int>(std::floor(static_cast<double>(level) / LevelsPerWorld));
    if (CurrentWorldText)
        CurrentWorldText->SetText("WORLD " + std::to_string(world + 1));
    // A world is complete when the level before this one lay in the previous world. Level 3 gives
    // world 1 and previous 0, so the panel shows; level 4 gives 1 and 1, so the tracker stays.
    const int previous = (level - 1) / LevelsPerWorld;  // toward zero: 0 for level 0
    if (world > previous) {
        ShowUnlockPanel(world);
        return;
    }
    // Level 5 is in world 1 and lights 5 - 3 = 2 segments. Later multiples of three have already
    // returned above, so at most two are lit.
    const int done = level - LevelsPerWorld * world;
    for (int i = 0; i < done && i < static_cast<int>(Fill.size()); ++i) {
        if (GameObject* segment = Fill[static_cast<std::size_t>(i)].Get())
            segment->SetActive(true);
    }
    UpdateIcons();
}

void LevelTrackerUI::ShowUnlockPanel(int world) {
    if (UnlockedPanel)
        UnlockedPanel->SetActive(true);
    if (WorldUnlockedText)
        WorldUnlockedText->SetText("WORLD " + std::to_string(world + 1) + "\nUNLOCKED");
    if (UnlockedWorldImage) {
        const LevelController* catalogue = LevelController::Instance();
        const Maps zone = catalogue ? catalogue->GetLevel().Map : Maps::Forest;
        UnlockedWorldImage->SetSprite(IconSprite(GetMapId(zone)));
    }
    GetGameObject().SetActive(false);
}

void LevelTrackerUI::UpdateIcons() {
    const LevelController* catalogue = LevelController::Instance();
    if (!catalogue || catalogue->Levels.empty()) {
        Log::Error("LevelTrackerUI: no level table to take the zones from");
        return;
    }
    const std::vector<LevelController::Level>& levels = catalogue->Levels;
    const int count = static_cast<int>(levels.size());
    const Maps current = catalogue->GetLevel().Map;
    // The walk starts at the saved level's own entry and wraps after the last. For maps Forest,
    // Forest, Snow and index 0, it stops at the third entry with Snow.
    int i = LevelController::EntryIndex(SaveMgr::Record().Level, count);
    Maps next = current;
    // One full pass at most: a table of one map shows the current zone as the next one too.
    for (int steps = 0; steps < count; ++steps) {
        next = levels[static_cast<std::size_t>(i)].Map;
        i = i + 1 < count ? i + 1 : 0;
        if (next != current)
            break;
    }
    if (NextZoneImage)
        NextZoneImage->SetSprite(IconSprite(GetMapId(next)));
    if (CurrentZoneImage)
        CurrentZoneImage->SetSprite(IconSprite(GetMapId(current)));
}

int LevelTrackerUI::GetMapId(Maps zone) {
    switch (zone) {
        case Maps::Forest:
            return 0;
        case Maps::Snow:
            return 4;
        case Maps::Suburb:
            return 1;
        case Maps::Beach:
            return 2;
        case Maps::Village:
            return 6;
        case Maps::Interior:
            return 5;
        case Maps::Volcano:
            return 8;
        case Maps::City:
            return 7;
        case Maps::Subway:
            return 9;
        case Maps::Desert:
            return 3;
        case Maps::Ruins:
            return 10;
        // These zones have no icon number of their own and share 0 with Forest.
        case Maps::Boat:
        case Maps::Space:
        case Maps::Yard:
            break;
    }
    return 0;
}

std::string LevelTrackerUI::IconSprite(int id) const {
    if (id < 0 || id >= static_cast<int>(Icons.size())) {
        Log::Error("LevelTrackerUI: no zone icon number " + std::to_string(id));
        return {};
    }
    return Icons[static_cast<std::size_t>(id)];
}
