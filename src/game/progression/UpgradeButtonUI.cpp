/*
 * Runs one upgrade button, which sells the next level of its track for currency or offers it for a
 * rewarded ad. UpdateButton() is the centre: it reads the save record, works out level and cost,
 * and has ApplyLook() set both the appearance and the click handler, so what the button shows and
 * what it does change together. It runs at start, on every OnUpgrade event and when the poll first
 * finds an ad. Purchase() and the ad path both end in the game manager's GiveUpgrade().
 */
#include "game/progression/UpgradeButtonUI.h"

#include "game/level/EffectMgr.h"
#include "game/save/SaveMgr.h"
#include "game/services/AdManager.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/transform_tweens.h"
#include "platform/ui.h"

// Held in a replaceable function, so the source of the answer can be swapped; AdAvailable() takes
// an empty one as "no ad".
std::function<bool()> UpgradeButtonUI::RewardedAdAvailable = [] {
    const AdManager* ads = AdManager::Instance();
    return ads && ads->IsRewardedAvailable();
};

void UpgradeButtonUI::Fields(FieldVisitor& f) {
    f("Image", Image);
    f("Button", Button);
    f("Cost", Cost);
    f("Type", Type);
    f("NameText", NameText);
    f("CostText", CostText);
    f("LevelText", LevelText);
    f("AdPanel", AdPanel);
    f("NotifyIcon", NotifyIcon);
    f("ActiveSprite", ActiveSprite);
    f("AdSprite", AdSprite);
    f("DisabledSprite", DisabledSprite);
    f("ActiveFont", ActiveFont);
    f("AdFont", AdFont);
    f("DisabledFont", DisabledFont);
    f("ActiveColor", ActiveColor);
    f("AdColor", AdColor);
    f("DisabledColor", DisabledColor);
    f("RvAvailable", RvAvailable);
    f("FreeUsed", FreeUsed);
    f("NotifyShowing", NotifyShowing);
}

// Upgrades already bought on a track, 0 without a loaded record. The record's names differ from
// the types: Energy reads SpeedUpgrade, Bonus StingUpgrade and Hive BaseUpgrade.
int UpgradeButtonUI::TrackLevel(UpgradeType type) {
    if (!SaveMgr::Data)
        return 0;
    switch (type) {
        case UpgradeType::Energy:
            return SaveMgr::Data->SpeedUpgrade;
        case UpgradeType::Bonus:
            return SaveMgr::Data->StingUpgrade;
        case UpgradeType::Hive:
            return SaveMgr::Data->BaseUpgrade;
    }
    return 0;
}

bool UpgradeButtonUI::AdAvailable() {
    return RewardedAdAvailable && RewardedAdAvailable();
}

void UpgradeButtonUI::OnStart() {
    RvAvailable = false;
    Image = GetComponent<::Image>();
    Button = GetComponent<::Button>();
    if (!Button)
        Log::Error("UpgradeButtonUI: '" + Name() + "' has no button");
    UpdateButton();
    if (GameManager* manager = GameManager::Instance()) {
        manager->OnUpgrade.Subscribe(*this, [this] { UpdateButton(); });
        // On the game manager, so the poll goes on while this button's panel is closed.
        RvCheckRoutine = manager->StartRoutine(RvAvailableCheck());
    }
}

void UpgradeButtonUI::UpdateButton() {
    // Every refresh starts without handlers and ApplyLook() adds at most one, so repeated
    // refreshes never make a tap buy twice, and a disabled button does nothing.
    if (Button)
        Button->OnClick().RemoveAllListeners();
    // The level being offered, not the one owned: a track stored as 0 shows "Level 1" and is
    // priced for level 1.
    const int level = TrackLevel(Type) + 1;
    if (LevelText)
        LevelText->SetText("Level " + std::to_string(level));
    Cost = GameManager::GetUpgradeCost(level, Type);
    if (CostText)
        CostText->SetText(Cost <= 0 ? std::string("FREE") : std::to_string(Cost) + " <sprite=0>");

    const int balance = SaveMgr::Data ? SaveMgr::Data->Currency : 0;
    const int gameLevel = SaveMgr::Data ? SaveMgr::Data->Level : 0;
    // Currency comes before the ad: at cost 200, a balance of 200 buys, while 199 gets the ad
    // offer if one is ready, the free turn is unused and level index 1 is reached. A cost of 0
    // passes with an empty balance, so "FREE" upgrades go through Purchase() without an ad.
    if (balance >= Cost) {
        ApplyLook(Look::Affordable);
    } else if (!FreeUsed && gameLevel >= 1 && RvAvailable) {
        ApplyLook(Look::Free);
    } else {
        ApplyLook(Look::Disabled);
    }
}

void UpgradeButtonUI::ApplyLook(Look look) {
    // The disabled look is the starting point; the other two cases replace all three values.
    const std::string* sprite = &DisabledSprite;
    const std::string* font = &DisabledFont;
    Color tint = DisabledColor;
    switch (look) {
        case Look::Affordable:
            if (Button)
                Button->OnClick().AddListener(*this, [this] { Purchase(); });
            sprite = &ActiveSprite;
            font = &ActiveFont;
            tint = ActiveColor;
            break;
        case Look::Free:
            if (Button)
                Button->OnClick().AddListener(*this, [this] { GiveFree(); });
            sprite = &AdSprite;
            font = &AdFont;
            tint = AdColor;
            break;
        case Look::Disabled:
            if (NotifyIcon)
                NotifyIcon->SetActive(false);
            NotifyShowing = false;
            break;
    }
    if (AdPanel)
        AdPanel->SetActive(look == Look::Free);
    if (CostText)
        CostText->GetGameObject().SetActive(look != Look::Free);
    // Comes after the switch, so the marker shows for both looks that can be tapped.
    if (look != Look::Disabled)
        ShowNotify();
    if (Image) {
        Image->SetSprite(*sprite);
        Image->SetColor(tint);
    }
    if (NameText)
        NameText->SetFont(*font);
    if (LevelText)
        LevelText->SetFont(*font);
}

Routine UpgradeButtonUI::RvAvailableCheck() {
    // The routine belongs to the game manager and can outlive this button, so after the first wait
    // the button is reached only through this reference, tested again on each pass.
    const Ref<UpgradeButtonUI> self(this);
    RvAvailable = AdAvailable();
    UpdateButton();
    // With an ad ready at once there is nothing to poll for; otherwise the loop below ends after
    // the first one found.
    if (RvAvailable)
        co_return;
    co_await EndOfFrame();
    while (self && !self->RvAvailable) {
        self->RvAvailable = AdAvailable();
        if (self->RvAvailable)
            self->UpdateButton();
        co_await WaitForSeconds(PollSeconds);
    }
}

void UpgradeButtonUI::ShowNotify() {
    if (NotifyShowing || !NotifyIcon)
        return;
    NotifyShowing = true;
    NotifyIcon->SetActive(true);
    // One bounce for the button's life: the marker may hide and show again, the bounce goes on.
    if (!_notifyBounce.IsActive()) {
        // The end height is taken from the icon's present position. A second bounce started in
        // mid-air would measure from there and shift the marker upwards.
        Transform& icon = NotifyIcon->GetTransform();
        _notifyBounce =
            DOLocalMoveY(icon, icon.LocalPosition().y + NotifyBounce, NotifyBounceSeconds)
                .SetLoops(-1, LoopType::Yoyo);
    }
}

void UpgradeButtonUI::Purchase() {
    const int balance = SaveMgr::Data ? SaveMgr::Data->Currency : 0;
    // Checked again at the tap, because the balance may have changed since the handler was
    // attached.
    if (balance < Cost)
        return;
    GameManager* manager = GameManager::Instance();
    if (!manager)
        return;
    // Copied first because UpdateButton(), subscribed to OnUpgrade, overwrites Cost with the price
    // of the following level.
    const int price = Cost;
    manager->UpdateCurrency(-price);
    manager->GiveUpgrade(Type);
    if (EffectMgr* effects = EffectMgr::Instance())
        effects->HapticVibrate(HapticType::Selection);
    ProductAnalytics::CustomEvent("upgrade_purchased", "paid");
}

void UpgradeButtonUI::GiveFree() {
    // The free turn is spent when the ad is requested, not when it pays out. Hive buttons do not
    // spend it and can offer an ad again.
    if (Type != UpgradeType::Hive)
        FreeUsed = true;
    if (AdManager* ads = AdManager::Instance()) {
        // The reward callback may arrive after the button is gone; the reference then tests false
        // and nothing is granted.
        const Ref<UpgradeButtonUI> self(this);
        ads->ShowRewardedAd("upgrade", [self] {
            if (self)
                self->RV_GiveFreeUpgrade();
        });
    }
    if (EffectMgr* effects = EffectMgr::Instance())
        effects->HapticVibrate(HapticType::LightImpact);
}

// Grants the same upgrade as Purchase() but takes no currency.
void UpgradeButtonUI::RV_GiveFreeUpgrade() {
    if (GameManager* manager = GameManager::Instance())
        manager->GiveUpgrade(Type);
}

REGISTER_COMPONENT(UpgradeButtonUI);
