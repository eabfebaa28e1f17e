/*
 * Runs the key chest from opening to leaving. OnOpen fixes the reward, spends the keys and starts
 * the pop-in; AcceptKeys requests the advertisement, whose callback calls OpenChest to pay. The
 * close button goes through RejectKeys to HandleClose, which clears the game manager's
 * GiveKeyUnlock. _opened links the steps: it limits payment to once and keeps the claim button
 * hidden afterwards.
 */
#include "game/ui/UIPanelCollectKey.h"

#include <string>

#include "game/flow/GameManager.h"
#include "game/level/TargetCamera.h"
#include "game/save/SaveMgr.h"
#include "game/ui/RewardedButton.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace VeskStudios {

namespace {

void Show(Component* widget, bool shown) {
    if (widget)
        widget->GetGameObject().SetActive(shown);
}

// The preview stage shows its key chest instead of its portraits.
void ShowKeyChest() {
    const TargetCamera* stage = TargetCamera::Instance();
    if (!stage)
        return;
    if (stage->TargetParent)
        stage->TargetParent->GetGameObject().SetActive(false);
    if (stage->KeyParent)
        stage->KeyParent->GetGameObject().SetActive(true);
    else
        Log::Error("UIPanelCollectKey: the preview stage has no key chest");
}

}  // namespace

void UIPanelCollectKey::Fields(FieldVisitor& f) {
    f("RewardText", RewardText);
    f("Glow", Glow);
    f("ClaimButton", ClaimButton);
    f("CloseButton", CloseButton);
    f("Keys", Keys);
    f("HeaderText", HeaderText);
    f("RewardImage", RewardImage);
    f("ChestImage", ChestImage);
}

void UIPanelCollectKey::Init(UIController& uiController) {
    UIPanel<UIPanelCollectKey>::Init(uiController);
    if (CloseButton)
        CloseButton->OnClick().AddListener(*this, [this] { RejectKeys(); });
    else
        Log::Error("UIPanelCollectKey: CloseButton is not set");
    if (ClaimButton)
        ClaimButton->OnClick().AddListener(*this, [this] { AcceptKeys(); });
    else
        Log::Error("UIPanelCollectKey: ClaimButton is not set");
}

void UIPanelCollectKey::OnOpen() {
    UIPanel<UIPanelCollectKey>::OnOpen();
    ShowKeyChest();
    Show(CloseButton.Get(), false);
    const GameManager* manager = GameManager::Instance();
    // Fixed here so that the label and the later payment agree: a bonus reward of 50 gives 100 and
    // shows "+100". Without a manager it is 0.
    _reward = ChestReward(manager ? manager->GetBonusReward() : 0);
    if (RewardText)
        RewardText->SetText("+" + std::to_string(_reward));
    // Spent and saved before the player chooses, so leaving without the reward does not bring the
    // keys back.
    SaveMgr::Record().KeysCollected = 0;
    SaveMgr::Save();
    ShowKeyChest();
    OnUpdate();
    StartRoutine(AnimatePanel());
}

Routine UIPanelCollectKey::AnimatePanel() {
    GetGameObject().SetActive(true);
    Transform& panel = GetTransform();
    // Grows from a quarter size to 1.25 in 0.15 s, then settles to 1 in another 0.1 s, long before
    // the close button appears.
    panel.SetLocalScale(Vector3(0.25f, 0.25f, 0.25f));
    // The callback runs later, when the panel may be destroyed, so it holds a Ref it can test
    // instead of the plain reference.
    const Ref<Transform> settle(panel);
    DOScale(panel, 1.25f, 0.15f).OnComplete([settle] {
        if (settle)
            DOScale(*settle, 1.0f, 0.1f);
    });
    co_await WaitForSeconds(CloseDelay);
    Show(CloseButton.Get(), true);
}

void UIPanelCollectKey::OnUpdate() {
    // Scaling by the frame time makes the speed independent of the frame rate: a 0.02 s frame
    // turns it 50 * 0.02 = 1 degree.
    if (Glow)
        Glow->Rotate(Vec3::Forward, GlowDegreesPerSecond * Time::DeltaTime());
    // Without the _opened test, the claim button hidden by OpenChest would return on the next
    // update if another advertisement were ready.
    ShowWhileRewardedReady(ClaimButton, !_opened);
}

void UIPanelCollectKey::AcceptKeys() {
    if (AdManager* ads = AdManager::Instance()) {
        // The screen may be gone by the time the reward arrives; it pays only while it is up.
        const Ref<UIPanelCollectKey> self(this);
        ads->ShowRewardedAd("keys", [self] {
            if (self && self->GetGameObject().ActiveInHierarchy())
                self->OpenChest();
        });
    } else {
        Log::Error("UIPanelCollectKey.AcceptKeys: there is no ads controller");
    }
    // Reported at the tap, whether or not the reward arrives later.
    ProductAnalytics::CustomEvent("rv_key", "true");
}

void UIPanelCollectKey::OpenChest() {
    // A reward callback that comes after the chest was opened pays nothing.
    if (_opened)
        return;
    _opened = true;
    Show(ChestImage.Get(), false);
    Show(RewardImage.Get(), true);
    Show(RewardText.Get(), true);
    Show(ClaimButton.Get(), false);
    if (Keys)
        Keys->SetActive(false);
    if (RewardImage) {
        Transform& picture = RewardImage->GetTransform();
        // Set to zero first, so the picture grows from nothing instead of flashing at full size.
        picture.SetLocalScale(Vector3(0, 0, 0));
        DOScale(picture, 1.0f, 0.15f);
    }
    if (GameManager* manager = GameManager::Instance()) {
        // The coins start at the reward label, its depth dropped; without a label they start at
        // the origin.
        const Vector3 from = RewardText ? RewardText->GetTransform().Position() : Vector3(0, 0, 0);
        manager->ShowFlyingCurrency(_reward, Vector2(from.x, from.y));
    }
    if (HeaderText)
        HeaderText->SetText("CHEST UNLOCKED!");
    if (Text* label = CloseButton ? CloseButton->GetComponentInChildren<Text>() : nullptr)
        label->SetText("CONTINUE");
}

void UIPanelCollectKey::RejectKeys() {
    HandleClose();
    ProductAnalytics::CustomEvent("rv_key", "false");
}

void UIPanelCollectKey::HandleClose() {
    // Cleared on every way out through the close button, since the end state waits on it.
    if (GameManager* manager = GameManager::Instance())
        manager->GiveKeyUnlock = false;
    const TargetCamera* stage = TargetCamera::Instance();
    if (stage && stage->KeyParent)
        stage->KeyParent->GetGameObject().SetActive(false);
    Close();
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::UIPanelCollectKey);
