// The cost of one whole frame of a busy level on the headless backend (game logic and physics):
// 40 standing people with their ragdoll bodies, 5 patrolling people, 10 barrels and 2 trains, the
// bee in flight; and the same with 2, 4 and 8 times the people. Beside each, Bullet alone stepping
// a world of the same bodies and shapes, moved the same way (the poses every moving body had in
// the level, frame by frame) and with the same world settings the engine uses (sleeping allowed,
// kinematic bodies included), so the difference is what the engine's scene, lifecycle, sync and
// trigger layers add. BulletAloneAwake is the same with every kinematic body kept awake, as
// Bullet advises and as the engine did before.
//
// LevelLoad times the frame that loads the level (median_ms).
//
// Every frame benchmark's iteration is one frame of 1/60 s; the library chooses how many from the
// minimum time (--benchmark_min_time). A level runs for at most kCycle frames, then it is loaded
// afresh (outside the timing), so a long run keeps measuring the same stretch of play.
//
// Counters: median_us, p99_us and worst_us of single frames, people, us_per_person (the median
// over the number of people); Bullet's also level_to_bullet, the level's median over its own;
// frames_run, every frame measured by this benchmark in the process (the library runs it several
// times while it chooses the number of iterations), to divide an instruction count by.
//
// Instruction counts, repeatable on a busy machine, take only the measured frames:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredLevelFrame*'
//            build/release/bench_level --benchmark_filter='LevelFrame/people:45$'
// (MeasuredBulletFrame for Bullet alone).

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/engine.h"
#include "engine/ui/ui_system.h"
#include "game/core/Singleton.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameStateMgr.h"
#include "game/level/PlayerController.h"
#include "game/level/PlayerMoveController.h"
#include "game/save/SaveMgr.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "platform/time.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kPeople = 40, kBarrels = 10, kPatrols = 5, kTrains = 2;
constexpr int kCycle = 1200;  // frames of one level run (20 s of play)
constexpr int kScales[] = {1, 2, 4, 8};

double Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
    return samples[index];
}

void ReportFrames(benchmark::State& state, const std::vector<double>& samples, int people,
                  double& framesRun) {
    framesRun += static_cast<double>(samples.size());
    state.counters["frames_run"] = framesRun;
    const double median = Percentile(samples, 0.5);
    state.counters["median_us"] = median;
    state.counters["p99_us"] = Percentile(samples, 0.99);
    state.counters["worst_us"] =
        samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
    state.counters["people"] = people;
    state.counters["us_per_person"] = people > 0 ? median / people : 0;
}

std::string Object(const std::string& prefab, const std::string& name, float x, float z,
                   const std::string& extra = "") {
    std::ostringstream out;
    out << R"({"prefab": "prefabs/)" << prefab << R"(", "name": ")" << name << R"(", "position": [)"
        << x << ", 0, " << z << "]" << extra << "}";
    return out.str();
}

// The level's content: people in two blocks beside the bee's straight path (so it flies on for
// the whole run), barrels among them, patrols on their routes and the two trains. At a larger
// scale the blocks and the patrols go on further along the path, as dense as at the first.
std::string LevelTemplate(int scale) {
    std::vector<std::string> entries = {R"({"name": "StartMarker", "position": [0, 1.5, -20]})"};
    for (int i = 0; i < kPeople * scale; ++i) {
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
    for (int i = 0; i < kPatrols * scale; ++i) {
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
// folder, while it lives.
struct Folders {
    std::filesystem::path root;
    explicit Folders(int scale) {
        std::random_device device;
        root = std::filesystem::temp_directory_path() /
               ("beeline-bench-level-" + std::to_string(device()));
        const std::filesystem::path shipped = Storage::AssetsFolder();
        std::filesystem::create_directories(root / "assets" / "scenes");
        std::filesystem::create_directories(root / "data");
        std::filesystem::copy(shipped / "prefabs", root / "assets" / "prefabs",
                              std::filesystem::copy_options::recursive);
        std::ofstream(root / "assets" / "prefabs" / "levels" / "bench.json")
            << LevelTemplate(scale);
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

// A fresh engine with the level's scene asked for: it loads at the start of the next frame.
std::unique_ptr<Engine> EngineLoadingTheLevel() {
    Log::SetEchoToStderr(false);
    ResetSingletons();
    GameManager::ResetStaticFlags();
    SaveMgr::ResetStaticState();
    SaveMgr::Load();
    auto engine = std::make_unique<Engine>();
    ui::Install(*engine);
    engine->SetScreenSize(1080, 1920);
    SceneManager::LoadScene("Bench");
    return engine;
}

// The level loaded and launched: the bee flies, steerable, straight ahead.
struct RunningLevel {
    std::unique_ptr<Engine> engine;
    RunningLevel() {
        engine = EngineLoadingTheLevel();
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

// The measured work, one function each so that callgrind can count just them.
[[gnu::noinline]] void MeasuredLevelFrame(Engine& engine) {
    engine.Frame(kFrame);
}

std::map<int, double> g_levelMedian;  // by the number of people

void LevelFrame(benchmark::State& state, int scale) {
    Folders folders(scale);
    auto level = std::make_unique<RunningLevel>();
    if (!level->Flying()) {
        state.SkipWithError("the bee is not flying after the launch");
        return;
    }
    const int people = (kPeople + kPatrols) * scale;
    state.counters["bodies"] = static_cast<double>(FindObjectsOfType<Rigidbody>().size());
    state.counters["colliders"] = static_cast<double>(FindObjectsOfType<Collider>().size());
    std::vector<double> samples;
    int frames = 0;
    for (auto _ : state) {
        if (frames == kCycle) {
            state.PauseTiming();
            level.reset();
            level = std::make_unique<RunningLevel>();
            frames = 0;
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        MeasuredLevelFrame(*level->engine);
        const auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        ++frames;
    }
    static std::map<int, double> framesRun;
    ReportFrames(state, samples, people, framesRun[people]);
    g_levelMedian[people] = Percentile(samples, 0.5);
}

// Loading the level: the frame in which the scene and its people are read, made and started
// (templates are read from their files in every run, as at a start of the game).
void LevelLoad(benchmark::State& state, int scale) {
    Folders folders(scale);
    std::vector<double> samples;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Engine> engine = EngineLoadingTheLevel();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        engine->Frame(kFrame);
        const auto end = std::chrono::steady_clock::now();
        state.PauseTiming();
        samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        engine.reset();
        ResetSingletons();
        SaveMgr::ResetStaticState();
        state.ResumeTiming();
    }
    state.counters["median_ms"] = Percentile(samples, 0.5);
    state.counters["people"] = (kPeople + kPatrols) * scale;
}

// ----- Bullet alone -----

struct Pose {
    btVector3 Position;
    btQuaternion Rotation;
    bool operator==(const Pose& o) const {
        return Position == o.Position && Rotation == o.Rotation;
    }
};

Pose PoseOf(const Collider& collider) {
    const Transform& t = collider.GetTransform();
    const Vector3 p = t.TransformPoint(collider.Center());
    const Quaternion q = t.Rotation();
    return {btVector3(p.x, p.y, p.z), btQuaternion(q.x, q.y, q.z, q.w)};
}

// One object of the plain world: a collider of the level at its world size.
struct Item {
    enum class Kind { Box, Sphere, Capsule } Shape = Kind::Sphere;
    btVector3 HalfExtents{0.5f, 0.5f, 0.5f};
    float Radius = 0.5f;
    float Height = 0;  // of the capsule's cylinder
    int Axis = 1;
    Pose Start;
    bool Body = false;
    bool Kinematic = false;
    bool Trigger = false;
    float Mass = 1;
};

// The level's colliders and how each one moved, frame by frame.
struct Plan {
    std::vector<Item> Items;
    struct Frame {
        int Steps = 0;
        std::vector<std::pair<std::size_t, Pose>> Moves;  // item index, pose after the frame
    };
    std::vector<Frame> Frames;
};

Item ItemOf(const Collider& collider) {
    Item item;
    const Vector3 s = glm::abs(collider.GetTransform().LossyScale());
    const float largest = std::max({s.x, s.y, s.z});
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        item.Shape = Item::Kind::Box;
        const Vector3 half = glm::abs(box->Size()) * 0.5f * s;
        item.HalfExtents = btVector3(half.x, half.y, half.z);
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        item.Shape = Item::Kind::Sphere;
        item.Radius = sphere->Radius() * largest;
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        item.Shape = Item::Kind::Capsule;
        item.Axis = static_cast<int>(capsule->Direction());
        item.Radius = capsule->Radius() * largest;
        item.Height = std::max(0.0f, capsule->Height() * largest - 2 * item.Radius);
    }
    item.Start = PoseOf(collider);
    item.Trigger = collider.IsTrigger();
    if (Rigidbody* body = collider.AttachedRigidbody()) {
        item.Body = true;
        item.Kinematic = body->IsKinematic();
        item.Mass = body->Mass();
    }
    return item;
}

// Plays the level at `scale` for one cycle and writes down what Bullet alone needs to do the same.
const Plan& PlanFor(int scale) {
    static std::map<int, Plan> plans;
    auto found = plans.find(scale);
    if (found != plans.end())
        return found->second;
    Plan& plan = plans[scale];
    Folders folders(scale);
    RunningLevel level;
    const std::vector<Collider*> colliders = FindObjectsOfType<Collider>();
    std::vector<Pose> last;
    for (const Collider* collider : colliders) {
        plan.Items.push_back(ItemOf(*collider));
        last.push_back(plan.Items.back().Start);
    }
    for (int frame = 0; frame < kCycle; ++frame) {
        const double before = Time::FixedTime();
        level.engine->Frame(kFrame);
        Plan::Frame record;
        record.Steps = static_cast<int>(std::lround((Time::FixedTime() - before) / 0.02));
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            const Pose now = PoseOf(*colliders[i]);
            if (!(now == last[i])) {
                record.Moves.emplace_back(i, now);
                last[i] = now;
            }
        }
        plan.Frames.push_back(std::move(record));
    }
    return plan;
}

btCollisionShape* ShapeOf(const Item& item) {
    switch (item.Shape) {
        case Item::Kind::Box:
            return new btBoxShape(item.HalfExtents);
        case Item::Kind::Sphere:
            return new btSphereShape(item.Radius);
        case Item::Kind::Capsule:
            if (item.Axis == 0)
                return new btCapsuleShapeX(item.Radius, item.Height);
            if (item.Axis == 2)
                return new btCapsuleShapeZ(item.Radius, item.Height);
            return new btCapsuleShape(item.Radius, item.Height);
    }
    return new btSphereShape(0.5f);
}

// The plan's objects in a plain Bullet world: a rigid body for every collider of a body (kinematic
// ones as kinematic), a static object for every other collider, trigger volumes without contact
// response. Settings as the engine's: bodies (kinematic ones too) sleep at rest, static objects
// sleep, only bounding boxes of what is awake are recomputed in a step.
// With `awake`, Bullet's advice for kinematic bodies instead (kept awake, every bounding box
// recomputed in every step), as the engine did before it let them sleep.
struct BulletOnly {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;  // one per plan item

    BulletOnly(const Plan& plan, bool awake) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(awake);
        for (const Item& item : plan.Items) {
            shapes.emplace_back(ShapeOf(item));
            const btTransform pose(item.Start.Rotation, item.Start.Position);
            if (!item.Body) {
                auto object = std::make_unique<btCollisionObject>();
                object->setCollisionShape(shapes.back().get());
                object->setWorldTransform(pose);
                int flags = btCollisionObject::CF_STATIC_OBJECT;
                if (item.Trigger)
                    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
                object->setCollisionFlags(flags);
                object->forceActivationState(ISLAND_SLEEPING);
                world.addCollisionObject(object.get());
                objects.push_back(std::move(object));
                continue;
            }
            const float mass = item.Kinematic ? 0.0f : item.Mass;
            btVector3 inertia(0, 0, 0);
            if (mass > 0)
                shapes.back()->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(),
                                                          inertia);
            info.m_startWorldTransform = pose;
            auto rigid = std::make_unique<btRigidBody>(info);
            rigid->setSleepingThresholds(0.05f, 0.05f);
            int flags = rigid->getCollisionFlags();
            if (item.Kinematic)
                flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            if (item.Trigger)
                flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            rigid->setCollisionFlags(flags);
            if (awake && item.Kinematic)
                rigid->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(rigid.get());
            objects.push_back(std::move(rigid));
        }
    }
    ~BulletOnly() {
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }
};

// One recorded frame: what moved is placed (a static object, such as a walking person's trigger
// volume, with its bounding box, as no step updates it), then the frame's steps run.
[[gnu::noinline]] void MeasuredBulletFrame(BulletOnly& bullet, const Plan::Frame& frame) {
    for (const auto& [index, pose] : frame.Moves) {
        btCollisionObject& object = *bullet.objects[index];
        object.setWorldTransform(btTransform(pose.Rotation, pose.Position));
        if (object.isStaticObject()) {
            bullet.world.updateSingleAabb(&object);
        } else {
            object.activate(true);
        }
    }
    for (int i = 0; i < frame.Steps; ++i)
        bullet.world.stepSimulation(0.02f, 0);
}

void BulletAlone(benchmark::State& state, int scale, bool awake) {
    const Plan& plan = PlanFor(scale);
    const int people = (kPeople + kPatrols) * scale;
    auto bullet = std::make_unique<BulletOnly>(plan, awake);
    state.counters["objects"] = static_cast<double>(bullet->objects.size());
    std::vector<double> samples;
    std::size_t frame = 0;
    for (auto _ : state) {
        if (frame == plan.Frames.size()) {
            state.PauseTiming();
            bullet = std::make_unique<BulletOnly>(plan, awake);
            frame = 0;
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        MeasuredBulletFrame(*bullet, plan.Frames[frame]);
        const auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        ++frame;
    }
    static std::map<std::pair<int, bool>, double> framesRun;
    ReportFrames(state, samples, people, framesRun[{people, awake}]);
    const double median = Percentile(samples, 0.5);
    if (median > 0 && g_levelMedian.count(people))
        state.counters["level_to_bullet"] = g_levelMedian[people] / median;
}

// Level and Bullet alone side by side, smallest level first.
const bool g_registered = [] {
    for (int scale : kScales) {
        const std::string people = std::to_string((kPeople + kPatrols) * scale);
        benchmark::RegisterBenchmark(("LevelFrame/people:" + people).c_str(),
                                     [scale](benchmark::State& s) { LevelFrame(s, scale); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BulletAlone/people:" + people).c_str(),
                                     [scale](benchmark::State& s) { BulletAlone(s, scale, false); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BulletAloneAwake/people:" + people).c_str(),
                                     [scale](benchmark::State& s) { BulletAlone(s, scale, true); })
            ->Unit(benchmark::kMicrosecond);
    }
    for (int scale : {1, 8}) {
        const std::string people = std::to_string((kPeople + kPatrols) * scale);
        benchmark::RegisterBenchmark(("LevelLoad/people:" + people).c_str(),
                                     [scale](benchmark::State& s) { LevelLoad(s, scale); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
