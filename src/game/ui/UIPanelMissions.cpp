/*
 * Shows the stored missions as rows, with a countdown to the next set. Opening the panel closes
 * the menu and fills the rows, drawing a set first if the save holds none; each update then renews
 * the countdown and the refresh button's visibility. That button leads through a rewarded ad,
 * whose callback draws a new set. Closing brings back the menu and the cross promotion.
 */
#include "game/ui/UIPanelMissions.h"

#include <cstddef>
#include <string>

#include "game/progression/MissionController.h"
#include "game/progression/MissionListItem.h"
#include "game/save/SaveMgr.h"
#include "game/ui/RewardedButton.h"
#include "game/ui/UIPanelMenu.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace VeskStudios {

void UIPanelMissions::Fields(FieldVisitor& f) {
    f("TimerText", TimerText);
    f("CloseButton", CloseButton);
    f("RefreshButton", RefreshButton);
    f("MissionListItem", MissionListItem);
}

void UIPanelMissions::Init(UIController& uiController) {
    UIPanel<UIPanelMissions>::Init(uiController);
    if (CloseButton) {
        CloseButton->OnClick().AddListener(*this, [this] { OnClose(); });
    } else {
        Log::Error("UIPanelMissions: CloseButton is not set");
    }
    if (RefreshButton) {
        RefreshButton->OnClick().AddListener(*this, [this] { Reset(); });
        // Stays hidden until OnUpdate finds a rewarded ad ready.
        RefreshButton->GetGameObject().SetActive(false);
    }
    if (MissionListItem.size() < static_cast<std::size_t>(MissionController::MissionCount)) {
        Log::Error("UIPanelMissions: " + std::to_string(MissionListItem.size()) + " rows for " +
                   std::to_string(MissionController::MissionCount) + " missions");
    }
    if (MissionController* controller = MissionController::Instance()) {
        // Redraws only: UpdateMissionsList could request another refresh from inside this event if
        // the list were empty. A closed panel can skip it because OnOpen fills the rows anyway.
        controller->OnMissionsRefreshed.Subscribe(*this, [this] {
            if (GetGameObject().ActiveInHierarchy())
                ShowRows();
        });
    }
}

void UIPanelMissions::OnOpen() {
    UIPanel<UIPanelMissions>::OnOpen();
    UIPanelMenu::Close();
    UpdateMissionsList();
    if (AdManager* ads = AdManager::Instance())
        ads->HideCrossPromo();
    // Sets the countdown at once, so that no old text shows before the first update.
    RemainTimeCountDown();
}

void UIPanelMissions::OnUpdate() {
    RemainTimeCountDown();
    ShowWhileRewardedReady(RefreshButton);
}

void UIPanelMissions::Reset() {
    AdManager* ads = AdManager::Instance();
    if (!ads) {
        Log::Error("UIPanelMissions.Reset: there is no ads controller");
        return;
    }
    // The ad may finish after the panel is gone, so the callback holds a Ref and does nothing once
    // that is empty.
    const Ref<UIPanelMissions> self(this);
    ads->ShowRewardedAd("mission_reset", [self] {
        if (self)
            self->RV_ResetClaimed();
    });
}

void UIPanelMissions::UpdateMissionsList() {
    MissionController* controller = MissionController::Instance();
    if (!controller)
        return;
    // An empty list means that no set has been drawn yet; it has to be filled before ShowRows,
    // which would otherwise hide every row.
    if (SaveMgr::Record().PlayerMissionData.empty())
        controller->RefreshMissions();
    ShowRows();
}

void UIPanelMissions::ShowRows() {
    const MissionController* controller = MissionController::Instance();
    if (!controller)
        return;
    const std::vector<PlayerMissionData>& missions = SaveMgr::Record().PlayerMissionData;
    if (missions.size() > MissionListItem.size()) {
        Log::Error("UIPanelMissions: " + std::to_string(missions.size()) + " missions for " +
                   std::to_string(MissionListItem.size()) + " rows");
    }
    // Walks the rows, not the missions, so that spare rows get hidden: with two missions and three
    // rows, row 2 goes off. Surplus missions are logged above and not shown.
    for (std::size_t i = 0; i < MissionListItem.size(); ++i) {
        ::MissionListItem* row = MissionListItem[i].Get();
        if (!row)
            continue;
        // A stored id that the controller has no entry for hides its row as well; later missions
        // keep their own row index.
        const bool used = i < missions.size() && controller->Entry(missions[i].Id);
        row->GetGameObject().SetActive(used);
        if (used)
            row->Setup(missions[i].Id, static_cast<int>(i));
    }
}

void UIPanelMissions::OnClose() {
    // The player has now seen this set, so the menu need not announce it as new.
    if (MissionController* controller = MissionController::Instance())
        controller->Refreshed = false;
    UIPanelMenu::Open();
    if (AdManager* ads = AdManager::Instance())
        ads->ShowCrossPromo();
    Close();
}

void UIPanelMissions::RV_ResetClaimed() {
    if (MissionController* controller = MissionController::Instance())
        controller->RefreshMissions();
    // Redraws after the new set is in place. Reset only requests the ad and this method runs from
    // its callback, so the event below is not sent for a mere tap.
    UpdateMissionsList();
    ProductAnalytics::CustomEvent("rv_reset_missions");
}

void UIPanelMissions::RemainTimeCountDown() {
    const MissionController* controller = MissionController::Instance();
    if (TimerText && controller)
        TimerText->SetText(CountdownText(controller->TimeLeft));
}

std::string UIPanelMissions::CountdownText(TimeSpan timeLeft) {
    // A deadline already passed counts as zero and reads "0s " rather than showing negative
    // numbers.
    const std::int64_t ticks = timeLeft.Ticks() > 0 ? timeLeft.Ticks() : 0;
    const TimeSpan left(ticks);
    // Divides the whole span, so days are folded into hours: one day, two hours and five minutes
    // reads "26h 5m".
    const long long hours = ticks / TimeSpan::TicksPerHour;
    const int minutes = left.Minutes();
    const int seconds = left.Seconds();
    // The two largest useful units are shown: 3600 seconds gives "1h 0m", 3599 gives "59m 59s",
    // and below a minute just the seconds remain.
    if (hours >= 1)
        return "NEW MISSIONS IN: " + std::to_string(hours) + "h " + std::to_string(minutes) + "m";
    if (minutes >= 1)
        return "NEW MISSIONS IN: " + std::to_string(minutes) + "m " + std::to_string(seconds) + "s";
    return "NEW MISSIONS IN: " + std::to_string(seconds) + "s ";
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::UIPanelMissions);
