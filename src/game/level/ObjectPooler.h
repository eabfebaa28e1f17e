#pragma once
// Effect objects made in advance (blood, impact) and reused in rotation: a pool never grows, so
// asking for more objects than it holds takes the oldest one again, wherever it is showing.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/Singleton.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"

class ObjectPooler : public Singleton<ObjectPooler> {
public:
    static constexpr std::string_view FullTypeName = "ObjectPooler";

    // One pool as the scene describes it.
    struct Pool {
        std::string tag;         // the name SpawnFromPool asks for; unique among the pools
        Ref<GameObject> prefab;  // the template each instance is made from
        int size = 0;            // number of instances
        Ref<Transform> parent;   // where the instances hang; empty: the pooler's own object

        void Fields(FieldVisitor& f) {
            f("tag", tag);
            f("prefab", prefab);
            f("size", size);
            f("parent", parent);
        }
    };

    std::vector<Pool> pools;  // set in the scene
    // Each tag's instances, the next one to hand out first.
    std::map<std::string, std::deque<Ref<GameObject>>, std::less<>> poolDictionary;

    void Fields(FieldVisitor& f) override;

    // Makes every pool's instances, inactive. A repeated tag is reported, and it and the pools
    // after it are left out.
    void CreatePools();
    // The next instance of the pool `tag`, activated and placed at `position` and `rotation`
    // (world); nullptr when no pool has that tag.
    GameObject* SpawnFromPool(std::string_view tag, Vector3 position, Quaternion rotation);

protected:
    void OnCreate() override { CreatePools(); }
};
