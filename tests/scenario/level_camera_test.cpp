// What the level camera shows while the autopilot plays shipped levels: during every sting the
// bee and the person it stings are in the picture, during the kill cam the body it follows is,
// and the camera never stands inside a collider (a wall, the ground, scenery, a person's body).

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autopilot.h"
#include "booted_game.h"
#include "game/flow/GameManager.h"
#include "game/level/CameraFollow.h"
#include "game/level/PlayerController.h"
#include "game/level/Target.h"
#include "game/save/SaveMgr.h"
#include "game/ui/UIPanelVIP.h"
#include "platform/camera.h"
#include "platform/debug_console.h"
#include "platform/physics.h"

namespace {

// What one level's play looked like through the camera.
struct CameraRecord {
    int StingFrames = 0, StingFramesLost = 0;  // frames of stings; of those, bee or person out
    int KillCamFrames = 0, KillCamFramesLost = 0;
    int FramesInside = 0;  // frames with the camera inside a collider
    std::string Worst;     // the first fault seen, for the message
    bool Won = false;
    std::string Scene;  // the level's world
    int Level = 0;      // the saved level at the start (from 0)
};

// The shipped level table's maps, in play order.
std::vector<std::string> ShippedMaps() {
    std::ifstream in(std::filesystem::path(BEELINE_SOURCE_DIR) / "assets" / "data" / "levels.json");
    const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> maps;
    if (!table.is_discarded()) {
        for (const auto& level : table.at("root").at("components").at(0).at("Levels"))
            maps.push_back(level.at("Map").get<std::string>());
    }
    return maps;
}

class LevelCamera : public BootedGame {
protected:
    // Whether a world point shows in the camera's picture (in front of the near plane).
    static bool InView(const Camera& camera, Vector3 point) {
        const Vector3 v = camera.WorldToViewportPoint(point);
        return v.z > camera.NearClipPlane && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
    }
    // The solid colliders closer to the camera than its near plane: they would cut the picture.
    static std::vector<Collider*> Around(const Camera& camera) {
        return Physics::OverlapSphere(camera.GetTransform().Position(), camera.NearClipPlane,
                                      Physics::AllLayers, QueryTriggerInteraction::Ignore);
    }
    static Vector3 BodyOf(const Target& person) {
        const Rigidbody* hips = person.RigidBodies.empty() ? nullptr : person.RigidBodies[0].Get();
        return hips ? hips->GetTransform().Position()
                    : person.GetTransform().Position() + Vector3(0, 1, 0);
    }

    static Target* Touched(Vector3 bee) {
        Target* nearest = nullptr;
        float best = Mathf::Infinity;
        for (Target* person : FindObjectsOfType<Target>()) {
            const float distance = Vec3::Distance(BodyOf(*person), bee);
            if (!person->IsDead && distance < best) {
                best = distance;
                nearest = person;
            }
        }
        return nearest;
    }

    // Loads level `number` (from 1) from a fresh install, then lets the autopilot play it to the
    // end screens, looking through the camera before every frame.
    CameraRecord Play(int number) {
        CameraRecord record;
        if (!BootToMenu())
            return record;
        if (number - 1 != SaveMgr::Record().Level) {
            // The debug console's level skip loads the level's scene afresh.
            const Ref<GameManager> before(FindObjectOfType<GameManager>());
            // (The skip counts from the saved level: the earlier levels' wins are kept.)
            const int skip = number - 1 - SaveMgr::Record().Level;
            const bool switched = DebugConsole::SetProperty("Levels", std::to_string(skip)) &&
                                  DebugConsole::InvokeAction("SwitchLevel");
            if (!switched || !Until([&] { return !before; }, 1200) || !Until([] {
                    const GameStateMgr* machine = Machine();
                    return machine && !machine->InTransition &&
                           machine->CurrentState == &machine->MenuState;
                })) {
                record.Worst = "the level did not load";
                return record;
            }
        }
        GameManager* manager = FindObjectOfType<GameManager>();
        if (!manager || !manager->CameraArm || !manager->MainCamera || !manager->PlayerController)
            return record;
        record.Scene = SceneManager::ActiveSceneName();
        record.Level = SaveMgr::Record().Level;
        const CameraFollow& arm = *manager->CameraArm;
        const Camera& camera = *manager->MainCamera;
        const PlayerController& bee = *manager->PlayerController;
        Frames(2);
        // A level that hides a VIP offers it over the menu first; it is declined once the way
        // out shows, and the VIP stays hidden.
        const auto vipOffered = [] {
            const VeskStudios::UIPanelVIP* offer = FindObjectOfType<VeskStudios::UIPanelVIP>();
            return offer && offer->GetGameObject().ActiveInHierarchy();
        };
        if (vipOffered()) {
            if (!Until([] { return EventSystem::ElementCenter("CloseButton").has_value(); }, 600)) {
                record.Worst = "the VIP offer shows no way out";
                return record;
            }
            TapUi("CloseButton");
            Until([&] { return !vipOffered(); }, 120);
            Frames(2);
        }
        Tap(Vector2(540, 960));
        Autopilot autopilot(*backend_);
        autopilot.SetEnabled(true);

        Ref<Target> stung;
        auto fault = [&](const std::string& what) {
            if (record.Worst.empty()) {
                std::ostringstream out;
                out << "level " << number << " at " << std::fixed << std::setprecision(2)
                    << backend_->RealTime() << " s: " << what;
                record.Worst = out.str();
            }
        };
        const int limit = 60 * 90;
        for (int frame = 0; frame < limit && StateName() != "EndState"; ++frame) {
            autopilot.BeforeFrame();
            Frame();
            if (bee.Sting.IsRunning() && !arm.InKillCam) {
                // The person touched: the living one nearest to the bee at the contact (not
                // always the current target, when the bee meets a bystander first).
                if (!stung)
                    stung = Touched(bee.GetTransform().Position());
                if (stung) {
                    // From the contact to the blow both are in the picture; then the person is
                    // thrown away and the camera stays on the bee.
                    ++record.StingFrames;
                    const bool beeShown = InView(camera, bee.GetTransform().Position());
                    const bool personShown = stung->IsDead || InView(camera, BodyOf(*stung));
                    if (!beeShown || !personShown) {
                        ++record.StingFramesLost;
                        fault(std::string(beeShown ? "" : "the bee ") +
                              (personShown ? "" : "the stung person ") + "out of the picture");
                    }
                }
            } else if (!bee.Sting.IsRunning()) {
                stung = nullptr;
            }
            if (arm.InKillCam && arm.Target) {
                ++record.KillCamFrames;
                if (!InView(camera, arm.Target->Position())) {
                    ++record.KillCamFramesLost;
                    fault("the kill cam's body out of the picture");
                }
            }
            const std::vector<Collider*> inside = Around(camera);
            if (!inside.empty()) {
                ++record.FramesInside;
                fault("the camera inside '" + inside.front()->GetGameObject().Name() + "'");
            }
        }
        // The end state waits out the kill cam: look until the end screen opens.
        record.Won = StateName() == "EndState" && Machine()->EndState.PlayerWon;
        return record;
    }
};

// Levels with a walking person stung on its way, a tight playfield and scenery close by.
TEST_F(LevelCamera, StingsAndKillCamsKeepTheirSubjectsInThePictureAndTheCameraOutsideBodies) {
    const int levels[] = {1, 4, 5, 6, 9, 12, 13, 14, 17, 21, 26, 29};
    const std::vector<std::string> maps = ShippedMaps();
    ASSERT_EQ(maps.size(), 30u);
    for (const int number : levels) {
        const CameraRecord r = Play(number);
        EXPECT_EQ(r.Level, number - 1);
        EXPECT_EQ(r.Scene, maps[static_cast<std::size_t>(number - 1)]) << "level " << number;
        std::cout << "level " << number << ": stings " << r.StingFramesLost << "/" << r.StingFrames
                  << " frames lost, kill cam " << r.KillCamFramesLost << "/" << r.KillCamFrames
                  << ", inside " << r.FramesInside << (r.Worst.empty() ? "" : "; " + r.Worst)
                  << "\n";
        EXPECT_TRUE(r.Won) << "level " << number << " " << r.Worst;
        EXPECT_GT(r.StingFrames, 0) << "level " << number;
        EXPECT_GT(r.KillCamFrames, 0) << "level " << number;
        EXPECT_EQ(r.StingFramesLost, 0) << r.Worst;
        EXPECT_EQ(r.KillCamFramesLost, 0) << r.Worst;
        EXPECT_EQ(r.FramesInside, 0) << r.Worst;
    }
}

}  // namespace
