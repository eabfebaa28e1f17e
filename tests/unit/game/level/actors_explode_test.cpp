// Explosive objects: who the blast reaches, what it does to them and to the game manager's
// counts, the blood effect, the spent barrel, and the listeners of OnExplode.

#include <algorithm>
#include <string>
#include <vector>

#include "actors_fixture.h"
#include "game/level/Explode.h"
#include "game/level/ObjectPooler.h"
#include "platform/graphics.h"

namespace {

class ExplodeTest : public ActorsTest {
protected:
    // A blood pool of `size` plain objects, as a level scene's pooler holds.
    ObjectPooler& MakeBloodPool(int size) {
        GameObject* blood = GameObject::Create("BloodFx");
        blood->SetActive(false);
        GameObject* holder = GameObject::Create("ObjectPooler");
        holder->SetActive(false);
        ObjectPooler* pooler = holder->AddComponent<ObjectPooler>();
        ObjectPooler::Pool pool;
        pool.tag = "Blood";
        pool.prefab = blood;
        pool.size = size;
        pooler->pools.push_back(pool);
        holder->SetActive(true);  // creates the pools
        return *pooler;
    }

    static std::vector<Vector3> ShownBlood(ObjectPooler& pooler) {
        std::vector<Vector3> shown;
        for (const Ref<GameObject>& fx : pooler.poolDictionary["Blood"]) {
            if (fx && fx->ActiveSelf())
                shown.push_back(fx->GetTransform().Position());
        }
        return shown;
    }

    Explode& SpawnBarrel(Vector3 position) {
        GameObject* barrel = Spawn("prefabs/barrel.json", position);
        EXPECT_NE(barrel, nullptr);
        return *barrel->GetComponent<Explode>();
    }

    void Register(std::vector<Target*> people, Target* current) {
        GameManager& manager = Manager();
        manager.Targets.clear();
        for (Target* person : people)
            manager.Targets.emplace_back(person);
        manager.AllTargetsCount = static_cast<int>(people.size());
        manager.CurrentTarget = current;
    }
};

bool SameSpot(Vector3 a, Vector3 b) {
    return Vec3::Distance(a, b) < 1e-4f;
}

TEST_F(ExplodeTest, EliminatesEveryLivingPersonWhoseColliderReachesWithinFiveUnits) {
    ObjectPooler& pooler = MakeBloodPool(4);
    SpawnBee({0, 1.5f, -20});
    // Everything stands on a ledge half a unit up. The person's trigger capsule (radius 0.35,
    // its segment from 0.35 to 1.55 above the feet) comes to 4.96 of the barrel at 5.3 to the
    // right, and stays 5.06 away at 5.4 to the left.
    Explode& barrel = SpawnBarrel({0, 0.5f, 0});
    Target* reached = SpawnPerson({5.3f, 0.5f, 0});
    Target* beyond = SpawnPerson({-5.4f, 0.5f, 0});
    Target* near = SpawnPerson({1, 0.5f, 1});
    Frames(1);
    Register({reached, beyond, near}, near);

    int raised = 0;
    int eliminatedWhenRaised = -1;
    barrel.OnExplode.Subscribe([&] {
        ++raised;
        eliminatedWhenRaised = Manager().EliminatedTargetsCount;
    });
    barrel.Activate();

    EXPECT_TRUE(reached->IsDead);
    EXPECT_TRUE(near->IsDead);
    EXPECT_FALSE(beyond->IsDead);
    EXPECT_TRUE(beyond->RigidBodies[0]->IsKinematic());
    EXPECT_EQ(Manager().EliminatedTargetsCount, 2);
    EXPECT_EQ(Manager().WrongTargetCount, 1);  // only `near` was the current target
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(eliminatedWhenRaised, 2);  // listeners run after the eliminations

    // Blood at each victim's position with the height doubled.
    const std::vector<Vector3> blood = ShownBlood(pooler);
    ASSERT_EQ(blood.size(), 2u);
    for (const Vector3 expected : {Vector3(5.3f, 1.0f, 0), Vector3(1, 1.0f, 1)}) {
        EXPECT_TRUE(std::any_of(blood.begin(), blood.end(),
                                [&](Vector3 at) { return SameSpot(at, expected); }))
            << expected.x << ", " << expected.y << ", " << expected.z;
    }

    // The blast pushes with 300 away from the bee: (d.x * 300, 75, d.z * 300).
    Frames(1);
    const Vector3 away = reached->GetTransform().Position() - Vector3(0, 1.5f, -20);
    const Vector3 expected = Vector3(away.x * 300, 75, away.z * 300) +
                             Vector3(0, -9.81f * 0.02f * TotalMass(*reached), 0);
    const Vector3 momentum = Momentum(*reached);
    const float tolerance = 1e-3f * Vec3::Magnitude(expected);
    EXPECT_NEAR(momentum.x, expected.x, tolerance);
    EXPECT_NEAR(momentum.y, expected.y, tolerance);
    EXPECT_NEAR(momentum.z, expected.z, tolerance);
}

TEST_F(ExplodeTest, TheSpentBarrelShowsItsBlastAndCannotBeSetOffAgain) {
    SpawnBee({0, 1.5f, -20});
    Explode& barrel = SpawnBarrel({0, 0, 0});
    Frames(1);
    Collider* collider = barrel.GetComponent<Collider>();
    ASSERT_NE(collider, nullptr);
    ASSERT_TRUE(barrel.Mesh);
    ASSERT_TRUE(barrel.Effect);
    EXPECT_TRUE(barrel.Mesh->ActiveSelf());
    EXPECT_FALSE(barrel.Effect->GetGameObject().ActiveSelf());

    barrel.Activate();
    EXPECT_FALSE(collider->Enabled());
    EXPECT_FALSE(barrel.Mesh->ActiveSelf());
    EXPECT_TRUE(barrel.Effect->GetGameObject().ActiveSelf());
    Frames(1);
    EXPECT_TRUE(barrel.Effect->IsPlaying());
    // Without its collider the barrel no longer exists for the bee's trigger or any query.
    const std::vector<Collider*> around = Physics::OverlapSphere({0, 0.6f, 0}, 0.1f);
    EXPECT_EQ(std::count(around.begin(), around.end(), collider), 0);
}

TEST_F(ExplodeTest, SkipsTheDeadAndLetsTheLevelEndWhileTheLoopFinishes) {
    SpawnBee({0, 1.5f, -20});
    Explode& barrel = SpawnBarrel({0, 0, 0});
    Target* dead = SpawnPerson({1, 0, 0});
    Target* first = SpawnPerson({-1, 0, 0});
    Target* second = SpawnPerson({0, 0, 2});
    Frames(1);
    dead->GetStung(100);
    Register({first, second}, first);
    Manager().AllTargetsCount = 1;  // the first victim ends the level
    int ends = 0;
    Manager().OnEnd.Subscribe([&] { ++ends; });

    barrel.Activate();
    EXPECT_TRUE(first->IsDead);
    EXPECT_TRUE(second->IsDead);
    EXPECT_EQ(Manager().EliminatedTargetsCount, 2);  // the dead one is not counted again
    EXPECT_EQ(ends, 1);
}

TEST_F(ExplodeTest, ListenersAreCalledInTheOrderTheyWereAddedEvenWithNobodyInReach) {
    Explode& barrel = SpawnBarrel({0, 0, 0});
    Frames(1);
    std::vector<std::string> calls;
    barrel.OnExplode.Subscribe([&] { calls.push_back("first"); });
    barrel.OnExplode.Subscribe([&] { calls.push_back("second"); });
    barrel.OnExplode.Subscribe(barrel, [&] { calls.push_back("owned"); });
    barrel.Activate();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "owned"}));
}

}  // namespace
