// The level content as the game assumes it: every template the level table lists has its start
// marker as child 0, every person has one model child per character type and a ragdoll of at
// least three joined bodies, the actors carry the tags the bee reacts to, and each level runs
// cleanly once placed.

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "actors_fixture.h"
#include "game/flow/LevelController.h"
#include "game/level/Collectible.h"
#include "game/level/Enemy.h"
#include "game/level/Explode.h"
#include "game/level/LoopActivator.h"
#include "game/level/Patrol.h"
#include "game/level/TrainMove.h"
#include "platform/graphics.h"

namespace {

// Checks the shipped level content against what the game code relies on, first on the templates as
// loaded and then on copies running in a scene. LevelTemplates reads the level table and hands the
// tests its content templates in order. CheckPerson holds the rules for one person and serves
// templates and placed instances alike, so it relies on nothing that only set-up provides. The
// last test places one level at a time, lets it run and removes it before the next.
class TemplatesTest : public ActorsTest {
protected:
    // The content templates of the level table, in table order.
    std::vector<GameObject*> LevelTemplates() {
        std::vector<GameObject*> levels;
        GameObject* table = Template("data/levels.json");
        if (!table)
            return levels;
        LevelController* catalogue = table->GetComponent<LevelController>();
        // A non-fatal check followed by a return, because the ASSERT macros cannot be used in a
        // function that returns a value.
        EXPECT_NE(catalogue, nullptr);
        if (!catalogue)
            return levels;
        for (const LevelController::Level& entry : catalogue->Levels) {
            EXPECT_TRUE(entry.TargetPrefab);
            // An entry without content is reported and left out, so the callers can dereference
            // each pointer in the list.
            if (entry.TargetPrefab)
                levels.push_back(entry.TargetPrefab.Get());
        }
        return levels;
    }

    // What the game assumes of one person (template or instance).
    static void CheckPerson(const Target& person) {
        SCOPED_TRACE(person.Name());
        const GameObject& object = person.GetGameObject();
        EXPECT_TRUE(object.CompareTag("Target"));
        const Collider* volume = object.GetComponent<Collider>();
        // A failed ASSERT leaves only CheckPerson; the calling test goes on with the next person.
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->IsTrigger());  // the bee flies into it

        const Transform& root = object.GetTransform();
        ASSERT_EQ(root.ChildCount(), Target::TypeCount + 1);
        for (int i = 0; i < Target::TypeCount; ++i) {
            const GameObject& model = root.GetChild(i)->GetGameObject();
            EXPECT_EQ(model.Name(), Target::NameOf(static_cast<Target::Types>(i)));
            // The search has to reach switched-off models too, since a placed person shows just
            // one of them.
            EXPECT_NE(model.GetComponentInChildren<Renderer>(true), nullptr) << model.Name();
        }
        const GameObject& skeleton = root.GetChild(Target::TypeCount)->GetGameObject();
        EXPECT_TRUE(skeleton.ActiveSelf());
        const std::vector<Rigidbody*> bodies = skeleton.GetComponentsInChildren<Rigidbody>(true);
        // Also guards the access to bodies[2] further down.
        ASSERT_GE(static_cast<int>(bodies.size()), Target::MinRagdollBodies);
        // Equal counts mean that no body sits outside the skeleton. With five bones, a stray body
        // on a model would make it six against five.
        EXPECT_EQ(object.GetComponentsInChildren<Rigidbody>(true).size(), bodies.size());
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            SCOPED_TRACE(bodies[i]->Name());
            // No start pass has run on a template, so there the flag must come from the content
            // itself.
            EXPECT_TRUE(bodies[i]->IsKinematic());
            EXPECT_NE(bodies[i]->GetComponent<Collider>(), nullptr);
            if (i == 0)
                continue;
            // Every body but the first hangs on its parent bone's body.
            const Joint* joint = bodies[i]->GetComponent<Joint>();
            ASSERT_NE(joint, nullptr);
            // Compared with the direct parent, so a joint that reaches past a bone without a body
            // is reported.
            EXPECT_EQ(joint->ConnectedBody.Get(),
                      bodies[i]->GetTransform().Parent()->GetComponent<Rigidbody>());
        }

        ASSERT_TRUE(person.Head);
        const GameObject& head = person.Head->GetGameObject();
        EXPECT_EQ(head.Name(), "Head");
        // The layer sets the head apart from the other ragdoll colliders, and its own collider
        // gives a hit something to land on.
        EXPECT_EQ(head.Layer(), LayerMask::NameToLayer("Head"));
        EXPECT_NE(head.GetComponent<Collider>(), nullptr);
        // Ties the named head to index 2, the place where the set-up test expects it among the
        // bodies.
        EXPECT_EQ(bodies[2]->GetTransform().GetGameObject().Name(), "Head");

        const Animator* animator = object.GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        // People start their animation by this name, so each enum value needs a state in the
        // animator, not just those used in some level.
        for (int i = 0; i < Target::AnimationCount; ++i) {
            const std::string_view state = Target::NameOf(static_cast<Target::Animations>(i));
            // Testing for an empty list first makes an animator without states fail, whatever
            // HasState would answer.
            EXPECT_TRUE(!animator->States().empty() && animator->HasState(state)) << state;
        }
    }
};

TEST_F(TemplatesTest, ThePersonTemplateHasEveryModelAndAJoinedRagdoll) {
    // This is the template itself, not a spawned copy, so CheckPerson sees the values as they were
    // loaded.
    GameObject* person = Template("prefabs/person.json");
    ASSERT_NE(person, nullptr);
    CheckPerson(*person->GetComponent<Target>());
}

TEST_F(TemplatesTest, EveryLevelStartsWithItsMarkerAndHoldsWellFormedActors) {
    const std::vector<GameObject*> levels = LevelTemplates();
    // A lower bound lets the table grow, and it keeps an empty list from passing the loop below
    // without a single check.
    ASSERT_GE(levels.size(), 30u);
    // Collects the kinds seen across all levels. The closing comparison is exact, so a kind that
    // turns up nowhere fails the test, and so does a TrainMove in any level.
    std::set<std::string> kinds;
    for (GameObject* level : levels) {
        SCOPED_TRACE(level->Name());
        Transform& root = level->GetTransform();
        // The marker plus at least one piece of content.
        ASSERT_GE(root.ChildCount(), 2);
        const GameObject& marker = root.GetChild(0)->GetGameObject();
        EXPECT_EQ(marker.Name(), "StartMarker");
        // The marker is a bare transform: with no components and no children, it can only give a
        // position and a facing.
        EXPECT_TRUE(marker.Components().empty());
        EXPECT_EQ(marker.GetTransform().ChildCount(), 0);

        const std::vector<Target*> people = level->GetComponentsInChildren<Target>(true);
        EXPECT_GE(people.size(), 1u);
        EXPECT_LE(people.size(), 12u);  // the HUD's progress marks
        for (const Target* person : people)
            CheckPerson(*person);

        for (const Explode* barrel : level->GetComponentsInChildren<Explode>(true)) {
            kinds.insert("Explode");
            EXPECT_TRUE(barrel->CompareTag("Explode"));
            EXPECT_NE(barrel->GetComponent<Collider>(), nullptr);
            EXPECT_TRUE(barrel->Mesh);
            EXPECT_TRUE(barrel->Effect);
        }
        for (const Collectible* key : level->GetComponentsInChildren<Collectible>(true)) {
            kinds.insert("Collectible");
            EXPECT_TRUE(key->CompareTag("Collectible"));
            // Unlike those in CheckPerson, this ASSERT stands in the test body, so a missing
            // collider ends the test for the remaining levels as well.
            ASSERT_NE(key->GetComponent<Collider>(), nullptr);
            EXPECT_TRUE(key->GetComponent<Collider>()->IsTrigger());
            EXPECT_TRUE(key->Mesh);
            EXPECT_TRUE(key->CollectEffect);
        }
        for (const Enemy* enemy : level->GetComponentsInChildren<Enemy>(true)) {
            kinds.insert("Enemy");
            EXPECT_TRUE(enemy->CompareTag("StaticEnemy"));
            EXPECT_NE(enemy->GetComponent<Collider>(), nullptr);
            const Animator* animator = enemy->GetComponent<Animator>();
            ASSERT_NE(animator, nullptr);
            EXPECT_TRUE(!animator->States().empty() && animator->HasState("Punch"));
        }
        for (const Patrol* patrol : level->GetComponentsInChildren<Patrol>(true)) {
            kinds.insert("Patrol");
            // Without this, an empty route would slip through the loop over its points.
            ASSERT_FALSE(patrol->PatrolPoints.empty());
            for (const Ref<Transform>& point : patrol->PatrolPoints) {
                ASSERT_TRUE(point);
                // Waypoints stay put: they are not carried by the walker.
                EXPECT_FALSE(point->IsChildOf(patrol->GetTransform()));
            }
        }
        if (!level->GetComponentsInChildren<TrainMove>(true).empty())
            kinds.insert("TrainMove");
        if (!level->GetComponentsInChildren<LoopActivator>(true).empty())
            kinds.insert("LoopActivator");
        // Obstacles are recognised by the tag on their collider, not by a component class of their
        // own.
        for (const Collider* collider : level->GetComponentsInChildren<Collider>(true)) {
            if (collider->CompareTag("Obstacle"))
                kinds.insert("Obstacle");
        }
    }
    // Trains run in the subway world's scene, not in a level's content.
    EXPECT_EQ(kinds, (std::set<std::string>{"Collectible", "Enemy", "Explode", "LoopActivator",
                                            "Obstacle", "Patrol"}));
}

TEST_F(TemplatesTest, TheFirstLevelIsThreePeopleAheadOfTheStartAndNothingElse) {
    const std::vector<GameObject*> levels = LevelTemplates();
    ASSERT_FALSE(levels.empty());
    GameObject* first = levels.front();
    const Transform& marker = *first->GetTransform().GetChild(0);
    const std::vector<Target*> people = first->GetComponentsInChildren<Target>(true);
    ASSERT_EQ(people.size(), 3u);
    for (const Target* person : people) {
        // Ahead is measured along the marker's facing. With a marker facing +z, an offset of (2,
        // 0, 12) gives 12, above the limit of 5, and its x of 2 stays under 4.
        const Vector3 offset = person->GetTransform().Position() - marker.Position();
        EXPECT_GT(Vec3::Dot(offset, marker.Forward()), 5.0f) << person->Name();
        // Uses the world x axis, which is the sideways distance as long as the marker faces along
        // z.
        EXPECT_LT(std::abs(offset.x), 4.0f) << person->Name();
    }
    EXPECT_TRUE(first->GetComponentsInChildren<Explode>(true).empty());
    EXPECT_TRUE(first->GetComponentsInChildren<Enemy>(true).empty());
    EXPECT_TRUE(first->GetComponentsInChildren<TrainMove>(true).empty());
}

TEST_F(TemplatesTest, EachLevelPlacedInTheWorldRunsCleanlyWithItsPeopleStanding) {
    const std::vector<GameObject*> levels = LevelTemplates();
    // One bee serves all the levels; it is spawned outside the loop and is not destroyed with
    // them.
    SpawnBee({0, 1.5f, -12});
    for (GameObject* level : levels) {
        SCOPED_TRACE(level->Name());
        // Cleared for each level, so that the errors looked for at the end of the round belong to
        // this one.
        Log::Clear();
        GameObject* placed = Instantiate(level, Vec3::Zero, Quat::Identity);
        ASSERT_NE(placed, nullptr);
        // RigidBodies is filled by set-up on the first frame, so the hips can only be recorded
        // after it.
        Frames(1);
        const std::vector<Target*> people = placed->GetComponentsInChildren<Target>();
        std::vector<Vector3> hips;
        for (const Target* person : people) {
            CheckPerson(*person);
            ASSERT_GE(person->RigidBodies.size(), 3u);
            hips.push_back(person->RigidBodies[0]->GetTransform().Position());
        }
        // Two seconds at 0.02 s a frame; a body in free fall would drop almost 20 units in that
        // time.
        Frames(100);
        for (std::size_t i = 0; i < people.size(); ++i) {
            EXPECT_FALSE(people[i]->IsDead);
            const Vector3 now = people[i]->RigidBodies[0]->GetTransform().Position();
            // Walkers may change place, so only the others are held to their starting point; the
            // height check below applies to both.
            if (!people[i]->GetComponent<Patrol>()) {
                EXPECT_LT(Vec3::Distance(now, hips[i]), 1e-4f) << people[i]->Name();
            }
            EXPECT_NEAR(now.y, hips[i].y, 1e-4f) << people[i]->Name();  // nobody falls
        }
        for (const TrainMove* train : placed->GetComponentsInChildren<TrainMove>()) {
            EXPECT_LT(train->GetTransform().Position().z, TrainMove::StartZ);
        }
        // Only errors fail the level; entries of other levels are let through.
        for (const LogEntry& entry : Log::Entries()) {
            EXPECT_NE(entry.Level, LogLevel::Error) << entry.Text;
        }
        // The copy goes before the next level is placed at the same origin, otherwise their
        // colliders would overlap.
        Destroy(placed);
        Frames(1);
    }
}

}  // namespace
