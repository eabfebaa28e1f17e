/*
 * Records a finished level and then presents the result. OnOpen resets the groups and writes the
 * headline from the old save values, then starts AnimatePanel, which banks the reward, advances
 * the record and saves before its first wait. The timed part only displays what is already stored,
 * apart from CheckRewardUnlock, which makes its own save for the unlock bar. ShowNextButton comes
 * last and picks what a click does: the bonus offer, or the next level with or without an
 * interstitial. The static BonusLevel flag steers several of these steps, so it is cleared only
 * after the last one has read it.
 */
#include "game/ui/UIPanelWin.h"

#include <memory>
#include <string>

#include "game/config/ConfigManager.h"
#include "game/core/SaturatingAdd.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelLoader.h"
#include "game/level/EffectMgr.h"
#include "game/progression/MissionController.h"
#include "game/progression/UnlockMgr.h"
#include "game/save/SaveMgr.h"
#include "game/services/AdManager.h"
#include "game/services/InAppReview.h"
#include "game/ui/UIPanelBonusPopup.h"
#include "game/ui/UIPanelUnlock.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/time.h"
#include "platform/transform_tweens.h"
#include "platform/ui.h"

namespace VeskStudios {

namespace {

void Show(const Ref<GameObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

}  // namespace

void UIPanelWin::Fields(FieldVisitor& f) {
    f("CanvasGroup", CanvasGroup);
    f("WorldText", WorldText);
    f("LevelText", LevelText);
    f("CurrencyRewardText", CurrencyRewardText);
    f("UnlockPanel", UnlockPanel);
    f("UnlockFill", UnlockFill);
    f("UnlockPercentText", UnlockPercentText);
    f("ResultsPanel", ResultsPanel);
    f("ZoneTrackerPanel", ZoneTrackerPanel);
    f("EarningsPanel", EarningsPanel);
    f("NextButton", NextButton);
    f("Glow", Glow);
}

void UIPanelWin::Init(UIController& uiController) {
    UIPanel<UIPanelWin>::Init(uiController);
    CanvasGroup = GetComponent<::CanvasGroup>();
    if (CanvasGroup) {
        CanvasGroup->SetAlpha(0);
    } else {
        Log::Error("UIPanelWin: the panel has no canvas group to fade");
    }
    if (NextButton) {
        NextButton->GetGameObject().SetActive(false);
    } else {
        Log::Error("UIPanelWin: NextButton is not set");
    }
}

// A share of 0.125 gives 12.5 and reads "12%"; 0.375 gives 37.5 and reads "38%".
std::string UIPanelWin::PercentText(float share) {
    return std::to_string(Mathf::RoundToInt(share * 100.0f)) + "%";
}

// The level index keeps growing past the table, so the subtraction reduces it to a position within
// one pass. With ten levels, index 19 gives 19 - 10 + 1 = 10 and is the last, while index 10 gives
// 1 and is not. An empty table returns early, which also avoids dividing by zero.
bool UIPanelWin::IsLastOfTable(int level, int count) {
    if (count <= 0)
        return false;
    return level - count * Mathf::FloorToInt(static_cast<float>(level) / count) + 1 >= count;
}

void UIPanelWin::OnOpen() {
    UIPanel<UIPanelWin>::OnOpen();
    Show(ResultsPanel, false);
    Show(EarningsPanel, false);
    Show(UnlockPanel, false);
    Show(ZoneTrackerPanel, false);

    const SaveData& save = SaveMgr::Record();
    if (UnlockFill)
        UnlockFill->SetFillAmount(save.UnlockProgress);
    if (UnlockPercentText)
        UnlockPercentText->SetText(PercentText(save.UnlockProgress));
    if (CurrencyRewardText)
        CurrencyRewardText->SetText("+0");
    // The stored level is a zero-based index, hence the + 1. It must be read before AnimatePanel
    // advances it, or the headline would name the next level.
    if (LevelText) {
        LevelText->SetText("LEVEL " + std::to_string(save.Level + 1) +
                           "\n<size=17.5>ALL TARGETS ELIMINATED</size>");
    }
    if (GameManager::BonusLevel) {
        if (WorldText)
            WorldText->GetGameObject().SetActive(false);
        if (LevelText)
            LevelText->SetText("BONUS LEVEL\n<size=17.5>COMPLETE</size>");
    }
    MissionController::AddProgress(MissionType::PLAYEDGAMES, 1);
    StartRoutine(AnimatePanel());
}

void UIPanelWin::OnUpdate() {
    // Scaling by the frame time keeps the speed independent of the frame rate: a frame of 0.02 s
    // turns the glow by -1 degree.
    if (Glow)
        Glow->GetTransform().Rotate(Vec3::Forward, GlowDegreesPerSecond * Time::DeltaTime());
}

Routine UIPanelWin::AnimatePanel() {
    GameManager* manager = GameManager::Instance();
    _earnings = manager ? manager->GetCurrencyReward() : 0;
    SaveData& save = SaveMgr::Record();
    const LevelController* levels = manager ? manager->LevelController.Get() : nullptr;
    const int count = levels ? static_cast<int>(levels->Levels.size()) : 0;
    // Tests the index before the advance, so this is the level shown as "LEVEL 2". A normal win
    // here moves the index to 2, the value for which the interstitials below and in ShowNextButton
    // are skipped.
    if (save.Level == 1)
        InAppReview::Request();
    // The reward is banked in the same save as the level's advance; the coins only fly later.
    if (manager)
        manager->BankCurrency(_earnings);
    // Needs the index of the level just played, so it must come before the advance: in a table of
    // ten, index 9 passes, but 10 would not.
    if (IsLastOfTable(save.Level, count))
        save.Loops = SaturatingAdd(save.Loops, 1);
    // A bonus level leaves the index alone, so the regular level that was due next is still due.
    if (!GameManager::BonusLevel)
        save.Level = SaturatingAdd(save.Level, 1);
    SaveMgr::Save();
    co_await WaitForSeconds(0.5f);

    // Placement 0 shows the ad here, ahead of the results; placement 1 shows it on the next
    // button's click. With another value neither is shown.
    if (SaveMgr::Record().Level != 2 && ConfigManager::Configs.interstitial_placement == 0) {
        if (AdManager* ads = AdManager::Instance())
            ads->ShowInterstitial("win_0");
    }
    if (CanvasGroup)
        DOFade(*CanvasGroup, 1, 0.25f);
    co_await WaitForSeconds(0.25f);

    if (EffectMgr* effects = EffectMgr::Instance())
        effects->ToggleMenuDepth(true);
    if (ResultsPanel)
        ScaleUI(ResultsPanel->GetTransform());
    // Shorter than the 0.25 s a pop-in takes, so neighbouring groups overlap as they appear.
    co_await WaitForSeconds(0.1f);

    if (ZoneTrackerPanel)
        ScaleUI(ZoneTrackerPanel->GetTransform());
    co_await WaitForSeconds(0.1f);

    if (EarningsPanel)
        ScaleUI(EarningsPanel->GetTransform());
    co_await WaitForSeconds(0.5f);

    // Looked up again because the routine has been suspended several times and the earlier raw
    // pointer may be stale.
    manager = GameManager::Instance();
    if (manager) {
        const Vector3 from = Glow ? Glow->GetTransform().Position() : Vector3(0, 0, 0);
        manager->ShowBankedFlyingCurrency(_earnings, Vector2(from.x, from.y));
    }
    _counter = 0;
    Tweens::To([this] { return _counter; },
               [this](int n) {
                   _counter = n;
                   if (CurrencyRewardText)
                       CurrencyRewardText->SetText("+" + std::to_string(n));
               },
               _earnings, 0.25f)
        .SetTarget(*this);
    co_await WaitForSeconds(1.0f);

    // The unlock bar, while something is left to unlock; a full bar hands over to the offer.
    UnlockMgr* unlocks = UnlockMgr::Instance();
    if (unlocks && unlocks->UnlocksAvailable()) {
        co_await WaitForSeconds(0.1f);
        if (UnlockPanel)
            ScaleUI(UnlockPanel->GetTransform());
        if (CheckRewardUnlock()) {
            // Matches the bar's animation, a delay of 0.25 s plus 1 s of filling, so the bar is
            // seen full before the offer covers it.
            co_await WaitForSeconds(1.25f);
            // The panel is made transparent rather than closed, because this routine still has to
            // bring it back after the offer.
            if (CanvasGroup)
                CanvasGroup->SetAlpha(0);
            UIPanelUnlock::Open();
            const Ref<UIPanelUnlock> offer = FindObjectOfType<UIPanelUnlock>();
            if (offer)
                ScaleUI(offer->GetTransform());
            // A named wait: g++ 12 destroys the captures of an awaited temporary twice.
            WaitWhile offerOpen([offer] { return offer && offer->GetGameObject().ActiveSelf(); });
            // The wait ends when the offer is hidden or destroyed, and at once if none was found,
            // so the next button is still reached.
            co_await offerOpen;
            if (CanvasGroup)
                CanvasGroup->SetAlpha(1);
            co_await WaitForSeconds(1.0f);
        } else {
            co_await WaitForSeconds(1.0f);
        }
    } else {
        co_await WaitForSeconds(1.0f);
    }

    ShowNextButton();
    // ShowNextButton reads BonusLevel, so clearing it earlier could offer another bonus level
    // straight after one. No wait lies between the two, so a click finds the flags already
    // cleared.
    GameManager::BonusLevel = false;
    GameManager::VIPLevel = false;
}

bool UIPanelWin::CheckRewardUnlock() {
    SaveData& save = SaveMgr::Record();
    const UnlockMgr* unlocks = UnlockMgr::Instance();
    const float amount = unlocks ? unlocks->GetIncreaseAmount() : 0.0f;
    // The animation stops at a full bar even if the sum goes beyond it. From 0.75 with an increase
    // of 0.5 it runs to 1, while the stored sum of 1.25 counts as full and is reset to 0.
    const float target = Mathf::Clamp(amount + save.UnlockProgress, 0.0f, 1.0f);
    if (UnlockFill)
        DOFillAmount(*UnlockFill, target, 1.0f).SetDelay(0.25f);
    // The text counts on its own copy, because the record is changed below before the tween has
    // run. Shared ownership keeps the value alive for both callbacks after this method returns.
    const auto shown = std::make_shared<float>(save.UnlockProgress);
    Tweens::To([shown] { return *shown; },
               [this, shown](float value) {
                   *shown = value;
                   if (UnlockPercentText)
                       UnlockPercentText->SetText(PercentText(value));
               },
               target, 1.0f)
        .SetDelay(0.25f)
        .SetTarget(*this);
    save.UnlockProgress += amount;
    const bool full = save.UnlockProgress >= 1.0f;
    if (full)
        save.UnlockProgress = 0;
    SaveMgr::Save();
    return full;
}

void UIPanelWin::ShowNextButton() {
    if (!NextButton)
        return;
    // Drops handlers from an earlier showing, so one click cannot load the level twice.
    NextButton->OnClick().RemoveAllListeners();
    // This is the index after the advance, the level about to be played.
    const int level = SaveMgr::Record().Level;
    AdManager* ads = AdManager::Instance();
    if (GameManager::RV_ShowBonusLevel(level) && !GameManager::BonusLevel && ads &&
        ads->IsRewardedAvailable()) {
        NextButton->OnClick().AddListener(*this, [this] { ShowBonusPanel(); });
    } else {
        const bool interstitial = level != 2 && ConfigManager::Configs.interstitial_placement == 1;
        // The interstitial choice is fixed when the button is wired, but the ad manager is looked
        // up at the click. The level load follows directly, without waiting for the ad to be
        // dismissed.
        NextButton->OnClick().AddListener(*this, [this, interstitial] {
            if (interstitial) {
                if (AdManager* manager = AdManager::Instance())
                    manager->ShowInterstitial("win_1");
            }
            LoadNextLevel();
        });
    }
    ScaleUI(NextButton->GetTransform());
}

void UIPanelWin::ShowBonusPanel() {
    Close();
    if (UIController::FindPanel("UIPanelBonusPopup")) {
        UIPanelBonusPopup::Open();
    } else {
        // Without the offer the player goes on rather than being left without a screen.
        Log::Error("UIPanelWin: the scene has no bonus level offer; the next level loads");
        LoadNextLevel();
    }
}

void UIPanelWin::LoadNextLevel() {
    // A missing manager also leaves levels null, so the one check below covers both cases.
    const GameManager* manager = GameManager::Instance();
    const LevelController* levels = manager ? manager->LevelController.Get() : nullptr;
    if (!levels) {
        Log::Error("UIPanelWin: no LevelController to name the next level");
        return;
    }
    if (LevelLoader* loader = LevelLoader::Instance())
        loader->LoadLevel(levels->GetNextLevel());
}

// The element grows from 0.25 to 1.25 in 0.15 s, then settles at 1 in another 0.1 s. It is
// activated here, which is how the groups hidden by OnOpen and the button hidden by Init become
// visible.
void UIPanelWin::ScaleUI(Transform& element) {
    element.GetGameObject().SetActive(true);
    element.SetLocalScale(Vector3(0.25f, 0.25f, 0.25f));
    // The completion callback runs later, when the plain reference could dangle; the Ref can be
    // tested first.
    const Ref<Transform> settle(element);
    DOScale(element, 1.25f, 0.15f).OnComplete([settle] {
        if (settle)
            DOScale(*settle, 1.0f, 0.1f);
    });
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::UIPanelWin);
