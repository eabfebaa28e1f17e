/*
 * Keeps the in-level screen in step with the game manager, whose eliminations, keys and end of
 * level it subscribes to in Init. Opening the panel starts the portrait routine and redraws the
 * marks and keys. An elimination grows a progress mark and, for the right person, crosses the
 * portrait out and runs the portrait routine again for the next one. The panel keeps no counts of
 * its own: handlers read them from the manager or the save record, so these must be updated before
 * the events are raised.
 */
#include "game/ui/UIPanelGame.h"

#include <string>

#include "game/flow/GameManager.h"
#include "game/flow/LevelLoader.h"
#include "game/level/Target.h"
#include "game/level/TargetCamera.h"
#include "game/save/SaveMgr.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/transform_tweens.h"
#include "platform/ui.h"

namespace VeskStudios {

namespace {

// The portrait's canvas group, or nullptr.
CanvasGroup* PortraitGroup(const Ref<Transform>& portrait) {
    if (!portrait)
        return nullptr;
    return portrait->GetComponent<CanvasGroup>();
}

// The keys held; a missing save record holds none.
int KeysCollected() {
    return SaveMgr::Data ? SaveMgr::Data->KeysCollected : 0;
}

}  // namespace

void UIPanelGame::Fields(FieldVisitor& f) {
    f("ResetButton", ResetButton);
    f("CrossoutImage", CrossoutImage);
    f("KeysParent", KeysParent);
    f("TargetPanel", TargetPanel);
    f("TargetPortrait", TargetPortrait);
    f("TargetProgressParent", TargetProgressParent);
}

void UIPanelGame::Init(UIController& uiController) {
    UIPanel<UIPanelGame>::Init(uiController);
    if (ResetButton) {
        ResetButton->OnClick().AddListener(*this, [this] { ResetLevel(); });
    } else {
        Log::Error("UIPanelGame: ResetButton is not set");
    }
    if (GameManager* manager = GameManager::Instance()) {
        if (!GameManager::BonusLevel) {
            // The choice is made once, at Init, so BonusLevel must already hold the value for this
            // level.
            manager->OnTargetEliminated.Subscribe(
                *this, [this](bool correctTarget) { OnTargetEliminated(correctTarget); });
        }
        manager->OnEnd.Subscribe(*this, [this] { HideReset(); });
        manager->OnGetKey.Subscribe(*this, [this] { CollectKey(); });
    }
    // Starting invisible lets the first AnimateNewTarget fade the portrait in instead of showing
    // an empty or stale stage.
    if (CanvasGroup* group = PortraitGroup(TargetPortrait)) {
        group->SetAlpha(0);
    } else {
        Log::Error("UIPanelGame: the portrait has no canvas group to fade");
    }
}

void UIPanelGame::OnOpen() {
    UIPanel<UIPanelGame>::OnOpen();
    if (GameManager::BonusLevel) {
        if (TargetPanel)
            TargetPanel->GetGameObject().SetActive(false);
    } else {
        StartRoutine(AnimateNewTarget());
    }
    if (ResetButton)
        ResetButton->GetGameObject().SetActive(true);
    SetTargetsRemaining();
    UpdateKeys();
}

Routine UIPanelGame::AnimateNewTarget() {
    // Matches the 0.15 s fade-out that AnimateTargetEliminated starts just before this routine, so
    // the model is swapped when the old portrait has gone.
    co_await WaitForSeconds(0.15f);

    const GameManager* manager = GameManager::Instance();
    const TargetCamera* stage = TargetCamera::Instance();
    Transform* models = stage ? stage->TargetParent.Get() : nullptr;
    if (models) {
        for (int i = 0; i < models->ChildCount() - 1; ++i)
            models->GetChild(i)->GetGameObject().SetActive(false);
        // Without a manager or a current target the type is -1, which fails the range check: no
        // model is switched on, though the portrait still fades in.
        const Target* current = manager ? manager->CurrentTarget.Get() : nullptr;
        const int type = current ? static_cast<int>(current->Type) : -1;
        if (type >= 0 && type < models->ChildCount()) {
            models->GetChild(type)->GetGameObject().SetActive(true);
        }
    } else {
        Log::Error("UIPanelGame: the preview stage has no TargetParent to show the target on");
    }

    if (CanvasGroup* group = PortraitGroup(TargetPortrait))
        DOFade(*group, 1, 0.15f);
    if (Transform* portrait = TargetPortrait.Get()) {
        // Pops from half size to 1.15 and back to 1, 0.3 s in all. The callback holds a Ref rather
        // than the raw pointer, because the portrait may be destroyed before the first tween
        // completes.
        portrait->SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
        const Ref<Transform> settle(portrait);
        DOScale(*portrait, 1.15f, 0.15f).OnComplete([settle] {
            if (settle)
                DOScale(*settle, 1.0f, 0.15f);
        });
    }
}

void UIPanelGame::OnTargetEliminated(bool correctTarget) {
    // A closed panel runs no routines: only the mark is kept up to date.
    if (!GetGameObject().ActiveInHierarchy()) {
        // The portrait needs no update here: OnOpen starts AnimateNewTarget, which looks up the
        // current target afresh.
        UpdateTargetsRemaining();
        return;
    }
    StartRoutine(AnimateTargetEliminated(correctTarget));
}

Routine UIPanelGame::AnimateTargetEliminated(bool correctTarget) {
    // Comes before the early return because a wrong person counts as a progress mark too; only the
    // portrait stays as it is.
    UpdateTargetsRemaining();
    if (!correctTarget)
        co_return;
    if (Image* cross = CrossoutImage.Get()) {
        cross->GetGameObject().SetActive(true);
        // The previous run left the fill at 1, so it is reset before the cross is drawn again.
        cross->SetFillAmount(0);
        DOFillAmount(*cross, 1, 0.15f);
    }

    // Covers the 0.15 s drawing of the cross and leaves the finished cross visible for about 0.85
    // s.
    co_await WaitForSeconds(1.0f);

    if (CanvasGroup* group = PortraitGroup(TargetPortrait))
        DOFade(*group, 0, 0.15f);
    if (CrossoutImage)
        CrossoutImage->GetGameObject().SetActive(false);
    StartRoutine(AnimateNewTarget());
}

void UIPanelGame::SetTargetsRemaining() {
    const GameManager* manager = GameManager::Instance();
    if (!TargetProgressParent || !manager)
        return;
    // With three people and five marks, marks 0 to 2 are shown and 3 and 4 hidden. People beyond
    // the last mark have none.
    for (int i = 0; i < TargetProgressParent->ChildCount(); ++i) {
        TargetProgressParent->GetChild(i)->GetGameObject().SetActive(i < manager->AllTargetsCount);
    }
}

void UIPanelGame::UpdateTargetsRemaining() {
    const GameManager* manager = GameManager::Instance();
    if (!TargetProgressParent || !manager)
        return;
    // The count already includes this elimination, so the third one gives index 2. A count of 0
    // gives -1 and is rejected below.
    const int index = manager->EliminatedTargetsCount - 1;
    if (index < 0 || index >= TargetProgressParent->ChildCount())
        return;
    Transform* mark = TargetProgressParent->GetChild(index);
    if (mark->ChildCount() == 0) {
        Log::Error("UIPanelGame: progress mark " + std::to_string(index) + " has no inner mark");
        return;
    }
    // Only the inner child grows, from whatever scale it has now; the mark around it keeps its
    // size.
    DOScale(*mark->GetChild(0), 1.0f, 0.25f);
}

// Gives nullptr for an index out of range as well as for a child without an image, so callers need
// just one test.
Image* UIPanelGame::KeySlot(int index) const {
    if (!KeysParent || index < 0 || index >= KeysParent->ChildCount())
        return nullptr;
    return KeysParent->GetChild(index)->GetComponent<Image>();
}

void UIPanelGame::UpdateKeys() {
    if (!KeysParent)
        return;
    // Lights slots from the left: two keys colour slots 0 and 1. Later slots are left untouched,
    // since darkening them is the work of ResetKeys.
    const int keys = KeysCollected();
    for (int i = 0; i < keys && i < KeysParent->ChildCount(); ++i) {
        if (Image* slot = KeySlot(i))
            slot->SetColor(KeyCollected);
    }
}

void UIPanelGame::CollectKey() {
    // Relies on the save record already counting the new key: with two keys held, slot 1 pulses.
    // No keys gives -1, and a key beyond the last slot has no image, so both end here.
    const int k = KeysCollected();
    Image* slot = KeySlot(k - 1);
    if (!slot)
        return;
    slot->SetColor(KeyCollected);
    Transform& pulsed = slot->GetTransform();
    const Ref<Transform> back(pulsed);
    DOScale(pulsed, 1.5f, 0.25f).OnComplete([back] {
        if (back)
            DOScale(*back, 1.0f, 0.1f);
    });
}

void UIPanelGame::ResetKeys() {
    if (!KeysParent)
        return;
    // Changes colours only; the keys in the save record stay, and UpdateKeys would light them
    // again.
    for (int i = 0; i < KeysParent->ChildCount(); ++i) {
        if (Image* slot = KeySlot(i))
            slot->SetColor(KeyEmpty);
    }
}

void UIPanelGame::ResetLevel() {
    // Reported before the reload is requested, and also when there is no loader.
    ProductAnalytics::CustomEvent("level_reset");
    if (LevelLoader* loader = LevelLoader::Instance())
        loader->ReloadLevel();
}

// Lasts until the panel is next opened, when OnOpen shows the button again.
void UIPanelGame::HideReset() {
    if (ResetButton)
        ResetButton->GetGameObject().SetActive(false);
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::UIPanelGame);
