// The cost of one whole frame of a busy level on the headless backend: 40 people (with their
// ragdoll bodies), 10 barrels, 5 patrolling people and 2 trains, the bee in flight. Beside it,
// Bullet alone stepping a world of the same bodies and shapes with the same fixed step, so the
// difference is what the engine's scene, lifecycle, sync and trigger layers add.
//
// Each benchmark reports the median and the 99th percentile of single frames (microseconds); the
// second also reports the ratio of the level frame's median to Bullet's.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/Singleton.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui_system.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameStateMgr.h"
#include "game/level/PlayerController.h"
#include "game/level/PlayerMoveController.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "platform/time.h"
#include "game/save/SaveMgr.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kPeople = 40, kBarrels = 10, kPatrols = 5, kTrains = 2;

double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
    return samples[index];
}

std::string Object(const std::string& prefab, const std::string& name, float x, float z,
                   const std::string& extra = "") {
    std::ostringstream out;
    out << R"({"prefab": "prefabs/)" << prefab << R"(", "name": ")" << name << R"(", "position": [)"
        << x << ", 0, " << z << "]" << extra << "}";
    return out.str();
}

// The level's content: people in two blocks beside the bee's straight path (so it flies on for
// the whole run), barrels among them, patrols on their routes and the two trains.
std::string LevelTemplate() {
    std::vector<std::string> entries = {R"({"name": "StartMarker", "position": [0, 1.5, -20]})"};
    for (int i = 0; i < kPeople; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        entries.push_back(Object("person.json", "Person" + std::to_string(i),
                                 side * (6.0f + static_cast<float>(i % 4) * 2.0f),
                                 static_cast<float>(i / 4) * 4.0f));
    }
    for (int i = 0; i < kBarrels; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        entries.push_back(Object("barrel.json", "Barrel" + std::to_string(i), side * 14.0f,
                                 static_cast<float>(i) * 4.0f));
    }
    for (int i = 0; i < kPatrols; ++i) {
        const float x = i % 2 == 0 ? -24.0f : 24.0f;
        const float z = static_cast<float>(i) * 8.0f;
        const std::string route = "Route" + std::to_string(i);
        entries.push_back(Object("patrol_route.json", route, x, z));
        const std::string points = R"(, "components": [{"type": "Patrol", "MoveSpeed": 1.2,
            "PatrolPoints": ["@Bench/)" +
                                   route + R"(/P0", "@Bench/)" + route + R"(/P1", "@Bench/)" +
                                   route + R"(/P2", "@Bench/)" + route + R"(/P3"]}])";
        entries.push_back(Object("person.json", "Walker" + std::to_string(i), x, z, points));
    }
    for (int i = 0; i < kTrains; ++i) {
        entries.push_back(
            Object("train.json", "Train" + std::to_string(i), i == 0 ? -32.0f : 32.0f, 150));
    }
    std::string children;
    for (const std::string& entry : entries)
        children += (children.empty() ? "" : ",\n") + entry;
    return R"({"root": {"name": "Bench", "children": [)" + children + "]}}";
}

const char* kScene = R"({"objects": [
  {"name": "CameraArm", "position": [0, 4, -24], "rotation": [12, 0, 0], "children": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [
      {"type": "Camera", "FieldOfView": 60}, {"type": "CameraShake"},
      {"type": "PostProcessVolume", "Profile": {"Overrides": ["ColorAdjustments", "DepthOfField"]}}]}]},
  {"name": "GameStateMgr", "components": [{"type": "GameStateMgr"}]},
  {"name": "LevelController", "components": [{"type": "LevelController",
    "Levels": [{"TargetPrefab": "prefabs/levels/bench.json", "Map": "Forest"}]}]},
  {"name": "StartingObjects", "children": [
    {"prefab": "prefabs/hive.json", "name": "Hive"},
    {"prefab": "prefabs/bee.json", "name": "Player"}]},
  {"name": "Effects", "components": [{"type": "EffectMgr"},
    {"type": "ObjectPooler", "pools": [
      {"tag": "Blood", "prefab": "prefabs/effects/blood.json", "size": 10},
      {"tag": "Impact", "prefab": "prefabs/effects/impact.json", "size": 5}]}]},
  {"name": "GameManager", "components": [{"type": "GameManager",
    "MainCamera": "@CameraArm/Main Camera#Camera", "CameraArm": "@CameraArm",
    "PlayerController": "@StartingObjects/Player/Bee#PlayerController",
    "StartingHive": "@StartingObjects/Hive#StartHive"}]}
]})";

// A temporary assets folder (the shipped templates plus the benchmark's level and scene) and data
// folder, for the whole run.
struct Folders {
    std::filesystem::path root;
    Folders() {
        std::random_device device;
        root = std::filesystem::temp_directory_path() /
               ("beeline-bench-level-" + std::to_string(device()));
        const std::filesystem::path shipped = Storage::AssetsFolder();
        std::filesystem::create_directories(root / "assets" / "scenes");
        std::filesystem::create_directories(root / "data");
        std::filesystem::copy(shipped / "prefabs", root / "assets" / "prefabs",
                              std::filesystem::copy_options::recursive);
        std::ofstream(root / "assets" / "prefabs" / "levels" / "bench.json") << LevelTemplate();
        std::ofstream(root / "assets" / "scenes" / "Bench.json") << kScene;
        Storage::SetAssetsFolder((root / "assets").string());
        Storage::SetDataFolder((root / "data").string());
    }
    ~Folders() {
        Storage::SetAssetsFolder("");
        Storage::SetDataFolder("");
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
};

// The level loaded and launched: the bee flies, steerable, straight ahead.
struct RunningLevel {
    std::unique_ptr<Engine> engine;
    RunningLevel() {
        Log::SetEchoToStderr(false);
        ResetSingletons();
        GameManager::ResetStaticFlags();
        SaveMgr::ResetStaticState();
        SaveMgr::Load();
        engine = std::make_unique<Engine>();
        ui::Install(*engine);
        engine->SetScreenSize(1080, 1920);
        SceneManager::LoadScene("Bench");
        for (int i = 0; i < 3; ++i)
            engine->Frame(kFrame);
        engine->SetPointer(true, Vector2(540, 900));
        engine->Frame(kFrame);
        engine->SetPointer(false, Vector2(540, 900));
        for (int i = 0; i < 90; ++i)
            engine->Frame(kFrame);  // launched and steerable
    }
    ~RunningLevel() {
        engine.reset();
        ResetSingletons();
        SaveMgr::ResetStaticState();
    }
    bool Flying() const {
        const GameManager* manager = FindObjectOfType<GameManager>();
        return manager && manager->PlayerController &&
               manager->PlayerController->PlayerMoveController->AllowMovement() &&
               !manager->PlayerController->IsDead;
    }
};

double g_levelMedian = 0;

void BM_LevelFrame(benchmark::State& state) {
    Folders folders;
    RunningLevel level;
    if (!level.Flying()) {
        state.SkipWithError("the bee is not flying after the launch");
        return;
    }
    state.counters["bodies"] = static_cast<double>(FindObjectsOfType<Rigidbody>().size());
    state.counters["colliders"] = static_cast<double>(FindObjectsOfType<Collider>().size());
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        level.engine->Frame(kFrame);
        const auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    g_levelMedian = Percentile(samples, 0.5);
    state.counters["median_us"] = g_levelMedian;
    state.counters["p99_us"] = Percentile(samples, 0.99);
}
BENCHMARK(BM_LevelFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// A Bullet shape for one of the level's colliders, at its world size.
btCollisionShape* ShapeOf(const Collider& collider) {
    const Vector3 s = collider.GetTransform().LossyScale();
    const float largest = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        const Vector3 half = box->Size() * 0.5f;
        return new btBoxShape(
            btVector3(half.x * std::abs(s.x), half.y * std::abs(s.y), half.z * std::abs(s.z)));
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        return new btSphereShape(sphere->Radius() * largest);
    }
    if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        const float radius = capsule->Radius() * largest;
        const float height = std::max(0.0f, capsule->Height() * largest - 2 * radius);
        return new btCapsuleShape(radius, height);
    }
    return new btSphereShape(0.5f);
}

// The same bodies and colliders as the level, in a plain Bullet world: one rigid body per body
// (kinematic ones as kinematic), one static object per collider without a body.
struct BulletOnly {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    BulletOnly() {
        world.setGravity(btVector3(0, -9.81f, 0));
        for (Collider* collider : FindObjectsOfType<Collider>()) {
            const Transform& t = collider->GetTransform();
            const Vector3 p = t.TransformPoint(collider->Center());
            const Quaternion q = t.Rotation();
            const btTransform pose(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
            shapes.emplace_back(ShapeOf(*collider));
            Rigidbody* body = collider->AttachedRigidbody();
            if (!body) {
                auto object = std::make_unique<btCollisionObject>();
                object->setCollisionShape(shapes.back().get());
                object->setWorldTransform(pose);
                if (collider->IsTrigger()) {
                    object->setCollisionFlags(object->getCollisionFlags() |
                                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
                }
                world.addCollisionObject(object.get());
                objects.push_back(std::move(object));
                continue;
            }
            const float mass = body->IsKinematic() ? 0.0f : body->Mass();
            btVector3 inertia(0, 0, 0);
            if (mass > 0)
                shapes.back()->calculateLocalInertia(mass, inertia);
            motions.push_back(std::make_unique<btDefaultMotionState>(pose));
            auto rigid = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(
                mass, motions.back().get(), shapes.back().get(), inertia));
            if (body->IsKinematic()) {
                rigid->setCollisionFlags(rigid->getCollisionFlags() |
                                         btCollisionObject::CF_KINEMATIC_OBJECT);
                rigid->setActivationState(DISABLE_DEACTIVATION);
            }
            world.addRigidBody(rigid.get());
            objects.push_back(std::move(rigid));
        }
    }
    ~BulletOnly() {
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }
};

void BM_BulletOnly(benchmark::State& state) {
    Folders folders;
    RunningLevel level;
    BulletOnly bullet;
    state.counters["objects"] = static_cast<double>(bullet.objects.size());
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bullet.world.stepSimulation(static_cast<btScalar>(kFrame), 16, 0.02f);
        const auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    const double median = Percentile(samples, 0.5);
    state.counters["median_us"] = median;
    state.counters["p99_us"] = Percentile(samples, 0.99);
    if (median > 0 && g_levelMedian > 0)
        state.counters["level_to_bullet"] = g_levelMedian / median;
}
BENCHMARK(BM_BulletOnly)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
