// Keys: the spin in scaled game time, and what taking one does, directly and when the bee flies
// through it.

#include <string>

#include "actors_fixture.h"
#include "engine/sdk/haptics_standin.h"
#include "game/level/Collectible.h"
#include "platform/graphics.h"

namespace {

// Builds on ActorsTest, so keys come from the game's real prefab and each frame is one fixed step
// of 0.02 s.
class CollectibleTest : public ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        // Has to follow the base SetUp, which resets the game's statics and starts the engine.
        ProductAnalytics::Initialize();  // as the boot scene does
    }

    Collectible& SpawnKey(Vector3 position) {
        GameObject* key = Spawn("prefabs/key.json", position);
        EXPECT_NE(key, nullptr);
        return *key->GetComponent<Collectible>();
    }

    static int ProductEvents(const std::string& name) {
        int count = 0;
        for (const Json& event : LocalAnalytics::Instance().Events()) {
            // A missing field reads as an empty string, so an event without a service or name is
            // passed over and does not raise an error.
            if (event.value("service", "") == "product_analytics" &&
                event.value("name", "") == name) {
                ++count;
            }
        }
        return count;
    }
};

TEST_F(CollectibleTest, SpinsBackwardAboutItsOwnXAxisAtAHundredDegreesPerScaledSecond) {
    Collectible& key = SpawnKey({0, 1.5f, 0});
    Transform& transform = key.GetTransform();
    transform.SetRotation(Quat::Euler(0, 90, 0));  // its own x axis is now the world's -z
    Frames(25);                                    // 0.5 s
    // The spin is the right-hand factor, so it turns about the key's own x axis after the yaw; the
    // other order would turn about the world's. 25 frames of 0.02 s at 100 degrees per second give
    // the 50.
    const Quaternion half =
        Quat::Multiply(Quat::Euler(0, 90, 0), Quat::AngleAxis(-50, Vec3::Right));
    EXPECT_LT(Quat::Angle(transform.Rotation(), half), 0.05f);

    Time::SetTimeScale(0.5f);
    // 50 frames of 0.02 s at half scale add 0.5 s of game time, another 50 degrees, so 100 in all.
    // A spin in real time would reach 150.
    Frames(50);  // one real second, half a second of game time
    const Quaternion full =
        Quat::Multiply(Quat::Euler(0, 90, 0), Quat::AngleAxis(-100, Vec3::Right));
    EXPECT_LT(Quat::Angle(transform.Rotation(), full), 0.05f);
    Time::SetTimeScale(1);
}

TEST_F(CollectibleTest, CollectHidesTheKeyCountsItReportsItAndTapsLightly) {
    Manager();
    Collectible& key = SpawnKey({0, 1.5f, 0});
    Frames(1);
    int keyEvents = 0;
    Manager().OnGetKey.Subscribe([&] { ++keyEvents; });
    // Cleared just before Collect(), so the single request expected below can only come from
    // taking the key.
    RecordingHaptics::Instance().Clear();
    const int keysBefore = SaveMgr::Data->KeysCollected;

    key.Collect();
    ASSERT_TRUE(key.Mesh);
    ASSERT_TRUE(key.CollectEffect);
    EXPECT_FALSE(key.Mesh->ActiveSelf());
    EXPECT_FALSE(key.GetComponent<Collider>()->Enabled());
    EXPECT_TRUE(key.CollectEffect->GetGameObject().ActiveSelf());
    EXPECT_EQ(SaveMgr::Data->KeysCollected, keysBefore + 1);
    EXPECT_EQ(keyEvents, 1);
    EXPECT_EQ(ProductEvents("key_collected"), 1);
    const auto& requests = RecordingHaptics::Instance().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Asked, HapticRequest::Kind::Haptic);
    EXPECT_EQ(requests[0].Type, HapticType::LightImpact);
}

TEST_F(CollectibleTest, TheBeeTakesTheKeyOnceByFlyingThroughIt) {
    PlayerController& bee = SpawnBee({0, 1.5f, -3});
    Collectible& key = SpawnKey({0, 1.5f, 0});
    Frames(2);
    EXPECT_TRUE(key.Mesh->ActiveSelf());

    // The controller may sit on a child of the prefab, so the root is moved to carry the whole bee
    // along.
    Transform& beeTransform = bee.GetTransform().Root();
    for (int i = 0; i < 30; ++i) {  // through the key and out the other side
        // Steps of 0.2 take z from -3 to 2.8, level with the key at i = 15. Each position gets its
        // own physics step, so the trigger is tested all along the way.
        beeTransform.SetPosition({0, 1.5f, -3.0f + 0.2f * static_cast<float>(i)});
        Frames(1);
    }
    EXPECT_FALSE(key.Mesh->ActiveSelf());
    // Still one after the bee has flown on past the key, so contact in later frames did not count
    // again.
    EXPECT_EQ(SaveMgr::Data->KeysCollected, 1);
    EXPECT_EQ(ProductEvents("key_collected"), 1);
}

}  // namespace
