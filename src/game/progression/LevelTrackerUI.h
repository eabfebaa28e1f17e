#pragma once
// The world tracker of the win screen. Levels come in worlds of three; the tracker shows the
// current world's number, how many of its levels are done, and the icons of the current zone (the
// map of the current level) and of the next different zone. When a world has just been completed
// it gives way to the world-unlocked panel with the icon of the new zone.
//
// It updates itself once, when first enabled, and takes SaveData.Level as already counting the
// level just won.

#include <string>
#include <vector>

#include "game/flow/Maps.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class Image;
class Text;

class LevelTrackerUI : public Component {
public:
    static constexpr int LevelsPerWorld = 3;

    Ref<Text> CurrentWorldText;         // "WORLD n"
    std::vector<Ref<GameObject>> Fill;  // progress segments; segment i lit at i + 1 levels done
    std::vector<std::string> Icons;     // zone icon sprites by icon number (GetMapId), 0 to 10
    Ref<Image> CurrentZoneImage;        // icon of the current zone
    Ref<Image> NextZoneImage;           // icon of the next different zone
    Ref<GameObject> UnlockedPanel;      // the world-unlocked panel, beside the tracker
    Ref<Text> WorldUnlockedText;        // "WORLD n\nUNLOCKED"
    Ref<Image> UnlockedWorldImage;      // the new zone's icon on that panel

    void Fields(FieldVisitor& f) override;

    // World number and lit segments, or the world-unlocked panel right after a world's last level.
    void UpdateTracker();
    // Shows the world-unlocked panel for `world` (0-based) with the current level's zone icon and
    // hides the tracker.
    void ShowUnlockPanel(int world);
    // The current zone's icon and the icon of the first later level whose map differs, wrapping
    // around the level table (the current zone again when every level shares its map).
    void UpdateIcons();
    // The icon number of a zone.
    static int GetMapId(Maps zone);

protected:
    void OnStart() override;

private:
    // The sprite of icon number `id`, empty (a plain image) when Icons has none.
    std::string IconSprite(int id) const;
};
