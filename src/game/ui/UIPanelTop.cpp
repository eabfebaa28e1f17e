/*
 * Keeps the currency counter in step with the game manager's two currency events and opens the
 * settings screen. A plain change just sets the text; an award with a position also starts a
 * routine that reuses the children of one container as flying coins. Both paths write the counter
 * through ShowAmount.
 */
#include "game/ui/UIPanelTop.h"

#include <string>

#include "game/flow/GameManager.h"
#include "game/level/EffectMgr.h"
#include "game/save/SaveMgr.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/transform_tweens.h"
#include "platform/ui.h"

namespace VeskStudios {

namespace {

// Without save data the balance reads as 0, so the counter can be filled at any time.
int Balance() {
    return SaveMgr::Data ? SaveMgr::Data->Currency : 0;
}

}  // namespace

void UIPanelTop::Fields(FieldVisitor& f) {
    f("SettingsButton", SettingsButton);
    f("CurrencyText", CurrencyText);
    f("CurrencyIcon", CurrencyIcon);
    f("FlyingCurreny", FlyingCurreny);
}

void UIPanelTop::Init(UIController& uiController) {
    UIPanel<UIPanelTop>::Init(uiController);
    if (GameManager* manager = GameManager::Instance()) {
        manager->OnCurrencyUpdated.Subscribe(
            *this, [this](int change, int total) { OnCurrencyUpdated(change, total); });
        manager->OnFlyingCurrency.Subscribe(*this, [this](int change, int total, Vector2 pos) {
            ShowFlyingCurrency(change, total, pos);
        });
    }
    if (SettingsButton) {
        // The settings screen is reached only where the level scene has one.
        if (IUIPanel* settings = UIController::FindPanel("UIPanelSettings")) {
            // Held as a Ref to the component, because IUIPanel is only its interface. If the
            // screen is gone at the press, the cast yields null and nothing opens.
            const Ref<Component> screen(dynamic_cast<Component*>(settings));
            SettingsButton->OnClick().AddListener(*this, [screen] {
                if (auto* panel = dynamic_cast<IUIPanel*>(screen.Get()))
                    panel->OpenPanel();
            });
        } else {
            SettingsButton->GetGameObject().SetActive(false);
        }
    }
    // Events report only later changes, so the starting balance is put in by hand.
    OnCurrencyUpdated(0, Balance());
}

void UIPanelTop::ShowAmount(int amount) {
    if (CurrencyText)
        CurrencyText->SetText(std::to_string(amount));
}

void UIPanelTop::OnCurrencyUpdated(int change, int totalAmount) {
    (void)change;
    ShowAmount(totalAmount);
}

void UIPanelTop::ShowFlyingCurrency(int change, int totalAmount, Vector2 pos) {
    // A closed bar runs no routines: the counter catches up with the next currency event.
    if (!GetGameObject().ActiveInHierarchy())
        return;
    StartRoutine(AnimateFlyingCurrency(change, totalAmount, pos));
}

Routine UIPanelTop::AnimateFlyingCurrency(int change, int totalAmount, Vector2 pos) {
    (void)change;
    Transform* coins = FlyingCurreny.Get();
    if (!coins) {
        Log::Error("UIPanelTop: FlyingCurreny is not set; no coins fly");
        ShowAmount(totalAmount);
        co_return;
    }
    coins->GetGameObject().SetActive(true);
    ShowAmount(totalAmount);

    // The scatter multiplies the start point, spreading the coins away from the screen's origin.
    const int count = coins->ChildCount();
    for (int i = 0; i < count; ++i) {
        Transform& coin = *coins->GetChild(i);
        // The two factors are drawn separately, so coins spread in both directions. From (400,
        // 1000) a coin lands between 300 and 440 across and between 750 and 1100 up; from (0, 0)
        // it would not spread at all.
        const float rx = Random::Range(0.75f, 1.1f);
        const float ry = Random::Range(0.75f, 1.1f);
        coin.SetPosition(Vector3(pos.x, pos.y, 0));
        DOMove(coin, Vector3(pos.x * rx, pos.y * ry, 0), Random::Range(0.05f, 0.1f));
    }

    for (int i = 0; i < count; ++i) {
        // The container is looked up again for each coin, because the routine is suspended between
        // coins and the reference may be empty by then.
        if (Transform* coin = FlyingCurreny ? FlyingCurreny->GetChild(i) : nullptr) {
            // Without an icon the coin's target is its own position: it goes nowhere, but the
            // haptic tick still follows on completion.
            const Vector3 home = CurrencyIcon ? CurrencyIcon->Position() : coin->Position();
            DOMove(*coin, home, Random::Range(0.15f, 0.25f)).OnComplete([] {
                if (EffectMgr* effects = EffectMgr::Instance())
                    effects->HapticVibrate(HapticType::Selection);
            });
        }
        co_await WaitForSeconds(Random::Range(0.01f, 0.075f));
    }

    if (FlyingCurreny)
        FlyingCurreny->GetGameObject().SetActive(false);
    // Reads the balance afresh, since it may have moved during the flight: with 120 shown at the
    // start and 50 spent meanwhile, the counter ends on 70.
    ShowAmount(Balance());
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::UIPanelTop);
