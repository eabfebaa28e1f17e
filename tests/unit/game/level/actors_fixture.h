#pragma once
// A fresh engine per test over the game's real content (assets/ of the source tree), with a
// temporary persistent data folder, a loaded save record and a game manager. Frames are one fixed
// step long, so every frame runs exactly one physics step.

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "engine/scene/engine_state.h"
#include "engine/scene/scene_loader.h"
#include "game/flow/GameManager.h"
#include "game/level/PlayerController.h"
#include "game/level/Target.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/time.h"
#include "support/engine_fixture.h"
#include "support/game_statics.h"

class ActorsTest : public EngineFixture {
protected:
    static constexpr double Step = 0.02;  // one fixed step per frame

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MakeRoot("beeline-actors"));
        UseAssetsFolder(SourceAssets());
        MakeDataFolder(root_);
        QuietStart();
        ResetStatics();
        engine_ = std::make_unique<Engine>();
        engine_->SetScreenSize(1080, 1920);
        SaveMgr::Load();
        Random::InitState(1);
        Frames(1);  // the first frame has no delta; from here on every frame is one fixed step
    }

    void TearDown() override {
        if (HasFailure()) {  // what the game said helps to read a failure
            for (const LogEntry& entry : Log::Entries()) {
                if (entry.Level != LogLevel::Info)
                    std::cerr << "  log: " << entry.Text << "\n";
            }
        }
        StopEngine();
        ResetStatics();
        ReleaseFolders();
    }

    static void ResetStatics() {
        ResetGameStatics();
        GameManager::ResetStaticFlags();
    }

    static std::string SourceAssets() {
        const char* fromEnvironment = std::getenv("BEELINE_SOURCE_DIR");
        const std::string root = fromEnvironment ? fromEnvironment : BEELINE_SOURCE_DIR;
        return root + "/assets";
    }

    void Frames(int count = 1) { EngineFixture::Frames(count, Step); }
    // Runs frames until `seconds` of scaled game time have passed since the engine started.
    void RunUntil(float seconds) {
        while (Time::TimeSinceStart() < seconds)
            Frames();
    }

    // A template of the game's content, loaded once per engine.
    GameObject* Template(const std::string& assetPath) {
        GameObject* loaded = LoadTemplate(engine_->State(), assetPath);
        EXPECT_NE(loaded, nullptr) << assetPath;
        return loaded;
    }
    GameObject* Spawn(const std::string& assetPath, Vector3 position,
                      Quaternion rotation = Quat::Identity) {
        GameObject* original = Template(assetPath);
        return original ? Instantiate(original, position, rotation) : nullptr;
    }
    // A person of the given type at `position`, facing -z like the people of the levels. Its
    // set-up (model, pose, bodies) runs at the next frame's start pass.
    Target* SpawnPerson(Vector3 position, Target::Types type = Target::Types::Biker,
                        Target::Animations anim = Target::Animations::Idle) {
        GameObject* person = Spawn("prefabs/person.json", position, Quat::Euler(0, 180, 0));
        Target* target = person ? person->GetComponent<Target>() : nullptr;
        EXPECT_NE(target, nullptr);
        if (!target)
            return nullptr;
        target->Type = type;
        target->Anim = anim;
        return target;
    }

    // The level's game manager, created without level content (as in a bonus level) and left
    // with the bonus flag off; it knows the bee once SpawnBee ran.
    GameManager& Manager() {
        if (!manager_) {
            GameManager::BonusLevel = true;
            manager_ = GameObject::Create("GameManager")->AddComponent<GameManager>();
            GameManager::BonusLevel = false;
            manager_->AllTargetsCount = 100;
        }
        return *manager_;
    }
    PlayerController& SpawnBee(Vector3 position) {
        GameObject* player = Spawn("prefabs/bee.json", position);
        EXPECT_NE(player, nullptr);
        PlayerController* bee = player->GetComponentInChildren<PlayerController>();
        EXPECT_NE(bee, nullptr);
        Manager().PlayerController = bee;
        return *bee;
    }

    // Total linear momentum of a person's ragdoll.
    static Vector3 Momentum(const Target& person) {
        Vector3 sum(0);
        for (const Ref<Rigidbody>& body : person.RigidBodies) {
            if (body)
                sum += body->Velocity() * body->Mass();
        }
        return sum;
    }
    static float TotalMass(const Target& person) {
        float sum = 0;
        for (const Ref<Rigidbody>& body : person.RigidBodies) {
            if (body)
                sum += body->Mass();
        }
        return sum;
    }

    GameManager* manager_ = nullptr;
};
