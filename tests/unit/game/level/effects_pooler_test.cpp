// ObjectPooler: instances made in advance, handed out in rotation, never more than the pool's
// size; unknown and repeated tags.

#include <string>
#include <vector>

#include "effects_fixture.h"
#include "game/level/ObjectPooler.h"

namespace {

// Builds scenes with an ObjectPooler and checks the queues it keeps in poolDictionary, one per
// tag. Loading the scene fills the queues with inactive copies of the spark template;
// SpawnFromPool then takes the front copy, places and activates it, and puts it at the back. A
// queue therefore runs from the copy handed out longest ago to the newest, and reuse needs no
// return call. The tests read the queues directly, so they depend on this order as well as on the
// sizes.
class EffectsPoolerTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // A spark placed half a unit up inside its template: pooled copies keep that local offset.
        WriteAsset("prefabs/spark.json", R"({"root": {"name": "Spark", "position": [0, 0.5, 0]}})");
    }
    // A scene whose pooler has the given pools ("tag:size", all of sparks).
    ObjectPooler& MakePooler(const std::vector<std::string>& pools,
                             const std::string& extraObjects = "") {
        std::string list;
        for (const std::string& pool : pools) {
            // Each entry needs its colon: "Blood:3" splits at 5 into the tag Blood and the size 3.
            // The size goes into the JSON unquoted, so it has to be a plain number.
            const std::size_t colon = pool.find(':');
            if (!list.empty())
                list += ",";
            list += R"({"tag": ")" + pool.substr(0, colon) +
                    R"(", "prefab": "prefabs/spark.json", "size": )" + pool.substr(colon + 1) + "}";
        }
        LoadScene("Pools", R"({"objects": [)" + extraObjects +
                               R"({"name": "Pooler", "position": [10, 0, 0], "components": [
                                 {"type": "ObjectPooler", "pools": [)" +
                               list + "]}]}]}");
        ObjectPooler* pooler = FindObjectOfType<ObjectPooler>();
        EXPECT_NE(pooler, nullptr);
        return *pooler;
    }
};

TEST_F(EffectsPoolerTest, CreationMakesEachPoolsInstancesInactiveUnderThePooler) {
    ObjectPooler& pooler = MakePooler({"Blood:3", "Impact:2"});
    ASSERT_EQ(pooler.poolDictionary.size(), 2u);
    ASSERT_EQ(pooler.poolDictionary["Blood"].size(), 3u);
    ASSERT_EQ(pooler.poolDictionary["Impact"].size(), 2u);
    for (const Ref<GameObject>& spark : pooler.poolDictionary["Blood"]) {
        ASSERT_TRUE(spark);
        EXPECT_FALSE(spark->ActiveSelf());
        EXPECT_EQ(spark->GetTransform().Parent(), &pooler.GetTransform());
        // The pooler stands at x = 10, which tells the two ways of attaching apart: keeping the
        // world position would have given a local x of -10.
        EXPECT_EQ(spark->GetTransform().LocalPosition(), Vector3(0, 0.5f, 0));  // local kept
    }
    // The scene named no parent for this pool, so the pooler has filled in its own transform.
    EXPECT_EQ(pooler.pools[0].parent.Get(), &pooler.GetTransform());
}

TEST_F(EffectsPoolerTest, APoolGivenAParentHangsItsInstancesThere) {
    LoadScene("Pools", R"({"objects": [{"name": "Effects", "position": [0, 3, 0]},
        {"name": "Pooler", "components": [{"type": "ObjectPooler", "pools": [
            {"tag": "Blood", "prefab": "prefabs/spark.json", "size": 2, "parent": "@Effects"}]}]}]})");
    ObjectPooler* pooler = FindObjectOfType<ObjectPooler>();
    ASSERT_NE(pooler, nullptr);
    const Transform* effects = &GameObject::Find("Effects")->GetTransform();
    ASSERT_EQ(pooler->poolDictionary["Blood"].size(), 2u);
    for (const Ref<GameObject>& spark : pooler->poolDictionary["Blood"]) {
        EXPECT_EQ(spark->GetTransform().Parent(), effects);
        // The parent's height of 3 plus the template's local 0.5.
        EXPECT_TRUE(Vec3::Equal(spark->GetTransform().Position(), Vector3(0, 3.5f, 0)));
    }
}

TEST_F(EffectsPoolerTest, APoolOfThreeAskedFourTimesHandsOutItsFirstObjectAgain) {
    ObjectPooler& pooler = MakePooler({"Blood:3"});
    const Vector3 places[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 5, 6}};
    std::vector<GameObject*> taken;
    for (const Vector3& place : places) {
        // The fourth request comes while the three copies are still active, so the pool has no
        // idle one left to give.
        taken.push_back(pooler.SpawnFromPool("Blood", place, Quat::Euler(0, 90, 0)));
    }
    ASSERT_NE(taken[0], nullptr);
    EXPECT_NE(taken[0], taken[1]);
    EXPECT_NE(taken[1], taken[2]);
    EXPECT_NE(taken[0], taken[2]);
    EXPECT_EQ(taken[3], taken[0]);  // the oldest, taken again while still showing

    EXPECT_TRUE(taken[0]->ActiveSelf());
    // The requested place is a world position: neither the pooler's x of 10 nor the template's
    // offset of 0.5 is added to it.
    EXPECT_TRUE(Vec3::Equal(taken[0]->GetTransform().Position(), Vector3(4, 5, 6)));
    EXPECT_TRUE(Vec3::Equal(taken[1]->GetTransform().Position(), Vector3(2, 0, 0)));
    // A turn of 90 degrees about y takes the forward direction from +z to +x.
    EXPECT_TRUE(Vec3::Equal(taken[0]->GetTransform().Forward(), Vector3(1, 0, 0)));
    EXPECT_EQ(pooler.poolDictionary["Blood"].size(), 3u);  // never grows
    // With copies A, B and C, three requests bring the queue round to A, B, C again; the fourth
    // moves A to the back, leaving B, C, A.
    EXPECT_EQ(pooler.poolDictionary["Blood"].front().Get(), taken[1]);
}

TEST_F(EffectsPoolerTest, AnUnknownTagGivesNothingAndChangesNothing) {
    ObjectPooler& pooler = MakePooler({"Blood:2"});
    // The log's length is compared before and after, because an unknown tag is expected to be
    // ignored without a message.
    const std::size_t logged = Log::Entries().size();
    EXPECT_EQ(pooler.SpawnFromPool("Confetti", Vector3(1, 1, 1), Quat::Identity), nullptr);
    EXPECT_EQ(Log::Entries().size(), logged);
    for (const Ref<GameObject>& spark : pooler.poolDictionary["Blood"]) {
        EXPECT_FALSE(spark->ActiveSelf());
    }
}

TEST_F(EffectsPoolerTest, ARepeatedTagIsReportedAndStopsThePoolsAfterIt) {
    ObjectPooler& pooler = MakePooler({"Blood:2", "Impact:1", "Blood:3", "Smoke:1"});
    EXPECT_TRUE(Logged(LogLevel::Error, "'Blood' is used twice"));
    // Pools are made in list order: Blood and Impact exist by the time the second Blood is met,
    // and Smoke, which comes after it, is not made. Those already made keep working, as the last
    // check shows.
    EXPECT_EQ(pooler.poolDictionary.size(), 2u);
    EXPECT_EQ(pooler.poolDictionary["Blood"].size(), 2u);  // the first pool of that tag
    EXPECT_EQ(pooler.poolDictionary.count("Smoke"), 0u);
    EXPECT_EQ(pooler.SpawnFromPool("Smoke", Vector3(0), Quat::Identity), nullptr);
    ASSERT_NE(pooler.SpawnFromPool("Impact", Vector3(0), Quat::Identity), nullptr);
}

TEST_F(EffectsPoolerTest, ADestroyedInstanceLeavesThePoolInsteadOfBeingHandedOut) {
    ObjectPooler& pooler = MakePooler({"Blood:2"});
    GameObject* first = pooler.poolDictionary["Blood"].front().Get();
    Destroy(first);
    // The frame lets the destruction take effect, so the queue now holds a dead reference at its
    // front.
    Frames(1);
    GameObject* taken = pooler.SpawnFromPool("Blood", Vector3(0), Quat::Identity);
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(Logged(LogLevel::Warning, "was destroyed"));
    // The dead reference was dropped and the second copy handed out in its place, so the pool
    // shrinks from 2 to 1 and no replacement is made. Once that copy is destroyed too, the request
    // gives null.
    EXPECT_EQ(pooler.poolDictionary["Blood"].size(), 1u);
    Destroy(taken);
    Frames(1);
    EXPECT_EQ(pooler.SpawnFromPool("Blood", Vector3(0), Quat::Identity), nullptr);
}

TEST_F(EffectsPoolerTest, APoolWithoutATemplateIsReportedAndStaysEmpty) {
    LoadScene("Pools", R"({"objects": [{"name": "Pooler", "components": [
        {"type": "ObjectPooler", "pools": [{"tag": "Blood", "size": 3},
                                           {"tag": "Impact", "prefab": "prefabs/spark.json",
                                            "size": 1}]}]}]})");
    ObjectPooler* pooler = FindObjectOfType<ObjectPooler>();
    ASSERT_NE(pooler, nullptr);
    EXPECT_TRUE(Logged(LogLevel::Error, "'Blood' has no prefab"));
    EXPECT_EQ(pooler->SpawnFromPool("Blood", Vector3(0), Quat::Identity), nullptr);
    // Unlike a repeated tag, a missing template does not stop the pools listed after it.
    EXPECT_NE(pooler->SpawnFromPool("Impact", Vector3(0), Quat::Identity), nullptr);
}

}  // namespace
