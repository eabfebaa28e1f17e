/*
 * Builds a queue of inactive instances for each tag when the pooler is created, and serves
 * requests by moving the front instance to the back. No instance is made after that, so an object
 * destroyed elsewhere makes its pool smaller for good.
 */
#include "game/level/ObjectPooler.h"

#include <utility>

#include "platform/log.h"

REGISTER_COMPONENT(ObjectPooler);

void ObjectPooler::Fields(FieldVisitor& f) {
    f("pools", pools);
}

void ObjectPooler::CreatePools() {
    poolDictionary.clear();
    for (Pool& pool : pools) {
        std::deque<Ref<GameObject>> objectPool;
        if (!pool.prefab && pool.size > 0) {
            Log::Error("ObjectPooler: the pool '" + pool.tag + "' has no prefab; it stays empty");
        }
        for (int i = 0; i < pool.size && pool.prefab; ++i) {
            GameObject* instance = Instantiate(pool.prefab);
            if (!instance)
                break;
            instance->SetActive(false);
            // The fallback is stored in the pool itself, so the remaining instances use it too.
            if (!pool.parent)
                pool.parent = &GetTransform();
            instance->GetTransform().SetParent(pool.parent.Get(), /*keepWorld=*/false);
            objectPool.emplace_back(instance);
        }
        if (!poolDictionary.emplace(pool.tag, std::move(objectPool)).second) {
            Log::Error("ObjectPooler: the pool tag '" + pool.tag +
                       "' is used twice; the pools from the second one on are not created");
            return;
        }
    }
}

GameObject* ObjectPooler::SpawnFromPool(std::string_view tag, Vector3 position,
                                        Quaternion rotation) {
    const auto found = poolDictionary.find(tag);
    if (found == poolDictionary.end())
        return nullptr;
    std::deque<Ref<GameObject>>& objectPool = found->second;
    // Destroyed objects are dropped as they reach the front, until a live one or an empty queue is
    // found.
    while (!objectPool.empty() && !objectPool.front()) {
        Log::Warning("ObjectPooler: an object of the pool '" + found->first +
                     "' was destroyed; the pool is one smaller");
        objectPool.pop_front();
    }
    if (objectPool.empty())
        return nullptr;

    const Ref<GameObject> taken = objectPool.front();
    objectPool.pop_front();
    taken->SetActive(true);
    // Activation can run component code, so the object is checked again before it is placed.
    if (taken) {
        taken->GetTransform().SetPosition(position);
        taken->GetTransform().SetRotation(rotation);
    }
    // Going to the back makes the rotation: with three instances, the fourth request gets the
    // first one again.
    objectPool.push_back(taken);
    return taken.Get();
}
