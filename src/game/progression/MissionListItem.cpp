/*
 * Fills one row from two sources, the catalogue entry (text, count, reward) and the saved mission
 * (progress, claimed), and pays the reward on a tap. Setup() binds the claim button to
 * ClaimReward() only when the mission is complete and unpaid. ClaimReward() checks those
 * conditions again on the current record, marks it, starts the coins, saves, and calls Setup() so
 * that the row is redrawn from what was stored. A row is named by an entry id together with a
 * position in the saved list, because the list can be replaced while the row still shows the old
 * set.
 */
#include "game/progression/MissionListItem.h"

#include <cstddef>
#include <string>

#include "game/flow/GameManager.h"
#include "game/progression/MissionController.h"
#include "game/save/SaveMgr.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/ui.h"

REGISTER_COMPONENT(MissionListItem);

namespace {

void SetText(const Ref<Text>& text, const std::string& value) {
    if (text)
        text->SetText(value);
}

void Show(const Ref<GameObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

// Saved mission `save`, or nullptr when the list has no such entry.
PlayerMissionData* SavedMission(int save) {
    // The pointer returned below leads into this vector and holds only until the list is emptied
    // or grows, so callers look it up afresh instead of keeping it.
    std::vector<PlayerMissionData>& missions = SaveMgr::Record().PlayerMissionData;
    if (save < 0 || save >= static_cast<int>(missions.size()))
        return nullptr;
    return &missions[static_cast<std::size_t>(save)];
}

}  // namespace

void MissionListItem::Fields(FieldVisitor& f) {
    f("DescText", DescText);
    f("CurrencyEarned", CurrencyEarned);
    f("Fill", Fill);
    f("ProgressCountText", ProgressCountText);
    f("CurrencyPanel", CurrencyPanel);
    f("CheckImage", CheckImage);
    f("ClaimButton", ClaimButton);
}

void MissionListItem::Setup(int id, int save) {
    const MissionController* controller = MissionController::Instance();
    const MissionDataObject* data = controller ? controller->Entry(id) : nullptr;
    const PlayerMissionData* mission = SavedMission(save);
    if (!data || !mission) {
        Log::Error("MissionListItem: no mission " + std::to_string(id) + " (saved as number " +
                   std::to_string(save) + ") to show");
        return;
    }
    SetText(DescText, data->missionRules);
    SetText(CurrencyEarned, std::to_string(data->rewardNumber));

    // The ratio is not capped: progress 7 of 5 gives 1.4 and the counter reads "7/5", hence the >=
    // test further down.
    const float ratio = controller->Ratio(*mission);
    if (Fill)
        Fill->SetFillAmount(ratio);
    SetText(ProgressCountText,
            std::to_string(mission->Progress) + "/" + std::to_string(data->requirementNum));

    // Back to the unfinished look first, since the same row is set up again after a claim and may
    // still show its earlier state.
    Show(CheckImage, false);
    if (ClaimButton)
        ClaimButton->GetGameObject().SetActive(false);
    Show(CurrencyPanel, true);

    // Each handler holds the id, number and reward of its own Setup() call; without this, a second
    // call would leave the old claim on the button as well.
    if (ClaimButton)
        ClaimButton->OnClick().RemoveAllListeners();
    if (ratio >= 1.0f && !mission->Claimed && ClaimButton) {
        ClaimButton->GetGameObject().SetActive(true);
        const int reward = data->rewardNumber;
        ClaimButton->OnClick().AddListener(
            *this, [this, id, save, reward] { ClaimReward(id, save, reward); });
    }
    if (mission->Claimed) {
        Show(CurrencyPanel, false);
        Show(CheckImage, true);
        if (ClaimButton)
            ClaimButton->GetGameObject().SetActive(false);
        SetText(ProgressCountText, "COMPLETED!");
    }
}

void MissionListItem::ClaimReward(int id, int save, int reward) {
    const MissionController* controller = MissionController::Instance();
    PlayerMissionData* mission = SavedMission(save);
    const MissionDataObject* data = controller ? controller->Entry(id) : nullptr;
    // The id comparison catches a replaced set: if number 1 held entry 4 when the row was drawn
    // and holds entry 7 now, the claim stops here.
    if (!mission || !data || mission->Id != id || mission->Claimed ||
        controller->Ratio(*mission) < 1.0f) {
        // A row left over from an earlier set, or a second tap: nothing is paid.
        Log::Warning("MissionListItem: mission " + std::to_string(id) + " (saved as number " +
                     std::to_string(save) + ") cannot be claimed now");
        return;
    }
    // Set before the payout and the save, so that a repeated call is refused and the stored record
    // already carries the claim.
    mission->Claimed = true;
    const Vector3 from =
        CurrencyPanel ? CurrencyPanel->GetTransform().Position() : GetTransform().Position();
    if (GameManager* manager = GameManager::Instance())
        manager->ShowFlyingCurrency(reward, Vector2(from.x, from.y));
    SaveMgr::Save();
    Setup(id, save);
    ProductAnalytics::CustomEvent("claimed_mission_reward", data->missionRules);
}
