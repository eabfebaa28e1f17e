#pragma once
// The level catalogue: maps the player's level index (which counts up without bound) to the world
// scene and the content template to play, wrapping around at the end of the table.
//
// The table is authored once, in data/levels.json, a template whose root carries a LevelController
// with the table; every scene that needs the catalogue holds an instance of that template.

#include <string>
#include <string_view>
#include <vector>

#include "game/core/Singleton.h"
#include "game/flow/Maps.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class LevelController : public Singleton<LevelController> {
public:
    static constexpr std::string_view FullTypeName = "LevelController";

    // One catalogue entry.
    struct Level {
        // The level content. Child 0 is the start marker; the rest carries the level's targets.
        Ref<GameObject> TargetPrefab;
        // The world scene the level is played in.
        Maps Map = Maps::Forest;

        void Fields(FieldVisitor& f) {
            f("TargetPrefab", TargetPrefab);
            f("Map", Map);
        }
    };

    // The catalogue in play order.
    std::vector<Level> Levels;
    // The level scene's "StartingObjects" group, found when the level content is placed.
    Ref<Transform> StartingObjects;

    // The table index for a level index: the index itself inside the table, else its remainder
    // after whole passes (0 for an empty table).
    static int EntryIndex(int level, int entryCount);

    // The entry of the current level index (SaveData.Level). An empty table logs an error and
    // gives a default entry (Forest, no content).
    Level GetLevel() const;
    // The scene name to load for the current level index ("Forest", "Interior", ...).
    std::string GetNextLevel() const;
    // Places the current level's content at the origin and moves "StartingObjects" to its start
    // marker. Called once per level scene; a missing template, marker or group is logged.
    void GetLevelData();

    void Fields(FieldVisitor& f) override {
        f("Levels", Levels);
        f("StartingObjects", StartingObjects);
    }
};
