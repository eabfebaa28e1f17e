/*
 * Turns a request into a floating object: each spawn method instantiates its template at the
 * parent's position and hands the parent to the component found on the new object. A missing
 * template or component is logged and ends the call.
 */
#include "game/level/HeadshotController.h"

#include "game/level/EmojiPopup.h"
#include "game/level/HeadshotText.h"
#include "game/progression/MissionController.h"
#include "platform/log.h"
#include "platform/random.h"

REGISTER_COMPONENT(HeadshotController);

void HeadshotController::Fields(FieldVisitor& f) {
    f("HeadshotPrefab", HeadshotPrefab);
    f("EmojiPrefab", EmojiPrefab);
    f("TargetLayer", TargetLayer);
    f("Emojis", Emojis);
}

void HeadshotController::SpawnHeashotText(Transform& parent) {
    // Counted before the checks, so a missing template costs the text but not the mission
    // progress.
    MissionController::AddProgress(MissionType::HEADSHOT, 1);
    if (!HeadshotPrefab) {
        Log::Error("HeadshotController: HeadshotPrefab is not set");
        return;
    }
    GameObject* spawned = Instantiate(HeadshotPrefab, parent.Position(), Quat::Identity);
    HeadshotText* text = spawned ? spawned->GetComponent<HeadshotText>() : nullptr;
    if (!text) {
        Log::Error("HeadshotController: HeadshotPrefab has no HeadshotText");
        return;
    }
    text->Setup(parent);
}

void HeadshotController::SpawnEmoji(Transform& parent) {
    if (!EmojiPrefab) {
        Log::Error("HeadshotController: EmojiPrefab is not set");
        return;
    }
    GameObject* spawned = Instantiate(EmojiPrefab, parent.Position(), Quat::Identity);
    EmojiPopup* popup = spawned ? spawned->GetComponent<EmojiPopup>() : nullptr;
    if (!popup) {
        Log::Error("HeadshotController: EmojiPrefab has no EmojiPopup");
        return;
    }
    // An empty list has no index to draw, so the random pick below is reached only with at least
    // one sprite.
    if (Emojis.empty()) {
        Log::Warning("HeadshotController: no emoji sprites are set");
        popup->Setup(parent, "");
        return;
    }
    popup->Setup(parent, Emojis[Random::Range(0, static_cast<int>(Emojis.size()))]);
}
