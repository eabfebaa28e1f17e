#pragma once
// Spawns the floating "HEADSHOT!" text and the reaction emoji over a stung person, and holds the
// layer mask of the bee's headshot test.

#include <string>
#include <string_view>
#include <vector>

#include "game/core/Singleton.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class HeadshotController : public Singleton<HeadshotController> {
public:
    static constexpr std::string_view FullTypeName = "HeadshotController";

    Ref<GameObject> HeadshotPrefab;   // template with a HeadshotText
    Ref<GameObject> EmojiPrefab;      // template with an EmojiPopup
    int TargetLayer = 0;              // layer mask of the people's head colliders
    std::vector<std::string> Emojis;  // the reaction sprites, by name

    void Fields(FieldVisitor& f) override;

    // Counts a headshot for the missions and shows "HEADSHOT!" following `parent`.
    void SpawnHeashotText(Transform& parent);
    // Shows one of Emojis, chosen at random, following `parent`.
    void SpawnEmoji(Transform& parent);
};
