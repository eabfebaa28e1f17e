// The bee's look and the launch hive: skins, trails and follower bees chosen from the save record,
// the hive model, the launch and the upgrade pulse.

#include <vector>

#include "bee_fixture.h"
#include "platform/graphics.h"

namespace {

// Checks how the bee and the launch hive take their looks from the save record. A test that needs
// a certain look writes SaveMgr::Data, loads a level with one distant person and runs two frames
// before it reads which children are active. A change made after loading is followed by
// ToggleMesh, Set or SetTrail, which applies it to the objects already in the scene. ActiveChild
// reduces the visible model to a child index, with -1 for none and -2 for several, so a leftover
// model fails the comparison.
class Look : public BeeTest {
protected:
    void Load() { LoadLevel(Vector3(0, 1.5f, 0), {PersonAt("A", Vector3(0, 0, 40))}); }

    // Which followers, and which of their skin children, are active.
    std::vector<int> ShownFollowers() const {
        std::vector<int> shown;
        Transform& followers = *bee_->Followers;
        for (int i = 0; i < followers.ChildCount(); ++i) {
            if (followers.GetChild(i)->GetGameObject().ActiveSelf())
                shown.push_back(i);
        }
        return shown;
    }
    static int ActiveChild(const Transform& parent) {
        int found = -1;
        for (int i = 0; i < parent.ChildCount(); ++i) {
            if (parent.GetChild(i)->GetGameObject().ActiveSelf()) {
                if (found >= 0)
                    return -2;  // more than one
                found = i;
            }
        }
        return found;
    }
};

TEST_F(Look, TheBeeWaitsHiddenInTheHiveWithoutTrailAndSteering) {
    Load();
    Frames(2);
    EXPECT_FALSE(bee_->Mesh->ActiveSelf());
    EXPECT_FALSE(steering_->Enabled());
    EXPECT_FLOAT_EQ(bee_->Trail->GetTime(), 0);
    const Vector3 at = bee_->GetTransform().Position();
    Frames(30);
    EXPECT_EQ(bee_->GetTransform().Position(), at);
}

TEST_F(Look, HiveUpgradesShowAtMostFiveFollowersInThePlayersSkin) {
    struct Case {
        int upgrade;
        std::vector<int> shown;
    };
    // The shown followers are the first min(upgrade, 5) children: 2 gives 0 and 1, 7 stops at 0 to
    // 4, and both 0 and -2 give none.
    const std::vector<Case> cases = {
        {0, {}}, {-2, {}}, {2, {0, 1}}, {5, {0, 1, 2, 3, 4}}, {7, {0, 1, 2, 3, 4}}};
    SaveMgr::Data->CurrentSkin = 3;
    Load();
    Frames(2);
    ASSERT_GE(bee_->Followers->ChildCount(), PlayerController::MaxFollowers);
    for (const Case& c : cases) {
        SaveMgr::Data->BaseUpgrade = c.upgrade;
        bee_->ToggleMesh(true);
        EXPECT_EQ(ShownFollowers(), c.shown) << c.upgrade;
        for (int i : c.shown) {
            EXPECT_EQ(ActiveChild(*bee_->Followers->GetChild(i)), 3) << "follower " << i;
        }
        // Hiding between cases clears the followers, so the next case cannot pass or fail on what
        // this one left active.
        bee_->ToggleMesh(false);
        EXPECT_TRUE(ShownFollowers().empty());
        EXPECT_FALSE(bee_->Mesh->ActiveSelf());
    }
}

TEST_F(Look, TheCurrentSkinIsShownAndDrivesTheStingAnimation) {
    SaveMgr::Data->CurrentSkin = 2;
    Load();
    Frames(2);
    EXPECT_EQ(ActiveChild(bee_->Mesh->GetTransform()), 2);
    ASSERT_TRUE(bee_->Animator);
    // Comparing addresses proves that Animator belongs to the visible skin; one taken from a
    // hidden skin would play the sting unseen.
    EXPECT_EQ(&bee_->Animator->GetGameObject(),
              &bee_->Mesh->GetTransform().GetChild(2)->GetGameObject());

    SaveMgr::Data->CurrentSkin = 4;  // the skins screen closed with another skin
    bee_->Set();
    EXPECT_EQ(ActiveChild(bee_->Mesh->GetTransform()), 4);
    EXPECT_EQ(&bee_->Animator->GetGameObject(),
              &bee_->Mesh->GetTransform().GetChild(4)->GetGameObject());
}

TEST_F(Look, HiveThreeSelectsTheSecondTrail) {
    SaveMgr::Data->CurrentHive = 3;
    Load();
    Frames(2);
    // The trail child is not the hive number itself: hive 3 uses child 1, while hive 1 below uses
    // child 0.
    EXPECT_EQ(bee_->Trail.Get(), bee_->TrailParent->GetChild(1)->GetComponent<TrailRenderer>());
    EXPECT_TRUE(bee_->TrailParent->GetChild(1)->GetGameObject().ActiveSelf());

    SaveMgr::Data->CurrentHive = 1;
    bee_->SetTrail();
    EXPECT_EQ(bee_->Trail.Get(), bee_->TrailParent->GetChild(0)->GetComponent<TrailRenderer>());
}

TEST_F(Look, TheLaunchShowsTheBeeHidesTheHiveAndRemovesItHalfASecondLater) {
    SaveMgr::Data->CurrentHive = 2;
    Load();
    Frames(2);
    StartHive& hive = *manager_->StartingHive;
    EXPECT_EQ(ActiveChild(*hive.MeshParent), 2);

    StartGame();
    EXPECT_TRUE(bee_->Mesh->ActiveSelf());
    EXPECT_FALSE(hive.MeshParent->GetGameObject().ActiveSelf());
    EXPECT_FALSE(hive.Branch->ActiveSelf());
    EXPECT_TRUE(hive.LaunchEffect->GetGameObject().ActiveSelf());
    EXPECT_TRUE(hive.GetGameObject().ActiveSelf());
    // The model and the branch vanish at once, but the hive object outlives them; this wait gives
    // it up to 1 s to go.
    ASSERT_TRUE(RunUntil([&] { return !hive.GetGameObject().ActiveSelf(); }, 1));
}

TEST_F(Look, TwoQuickUpgradesPulseTheHiveAndLeaveItAtScaleOne) {
    Load();
    Frames(2);
    StartHive& hive = *manager_->StartingHive;
    manager_->GiveUpgrade(UpgradeType::Hive);
    Frames(3);
    manager_->GiveUpgrade(UpgradeType::Energy);
    Frames(3);
    // The second upgrade comes three frames after the first, so its pulse may begin while the hive
    // is still enlarged. If it took that size as its resting scale, the hive would stay too large
    // after the 40 frames below.
    EXPECT_GT(hive.MeshParent->LocalScale().x, 1.0f);
    Frames(40);
    EXPECT_NEAR(hive.MeshParent->LocalScale().x, 1.0f, 1e-5f);
    EXPECT_TRUE(hive.UpgradeEffect->IsPlaying());
}

TEST_F(Look, TheSkinsScreenCanSwapTheHiveModel) {
    Load();
    Frames(2);
    StartHive& hive = *manager_->StartingHive;
    EXPECT_EQ(ActiveChild(*hive.MeshParent), 0);
    SaveMgr::Data->CurrentHive = 5;
    hive.Set();
    EXPECT_EQ(ActiveChild(*hive.MeshParent), 5);
}

}  // namespace
