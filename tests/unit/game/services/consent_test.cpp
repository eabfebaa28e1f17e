// The consent module on the shipped canvas: the prompt on a first start where the rules apply,
// no prompt once a choice is stored, the notifications and the privacy screen.

#include "game/services/VeskGDPR.h"
#include "game/ui/UIPanelGDPR.h"
#include "platform/storage.h"
#include "unit/game/ui/menu_fixture.h"

namespace {

class ConsentTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        opens_ = closes_ = 0;
        VeskGDPR::OnOpen.Clear();
        VeskGDPR::OnClosed.Clear();
        VeskGDPR::OnOpen.Subscribe([this] { ++opens_; });
        VeskGDPR::OnClosed.Subscribe([this] { ++closes_; });
    }
    void TearDown() override {
        VeskGDPR::OnOpen.Clear();
        VeskGDPR::OnClosed.Clear();
        MenuSceneTest::TearDown();
    }
    // A new start of the application: the module forgets the run, the stored settings are read
    // from the file again.
    static void Restart() {
        VeskGDPR::ResetStaticState();
        ::Settings::Unload();
    }
    // The view's own way out (the settings screen has a close button of the same name).
    static bool Closable() {
        const auto* view = FindObjectOfType<VeskStudios::UIPanelGDPR>(true);
        return view && view->CloseButton && view->CloseButton->GetGameObject().ActiveInHierarchy();
    }
    int opens_ = 0;
    int closes_ = 0;
};

TEST_F(ConsentTest, AFirstStartWhereTheRulesApplyAsksOnceAndARestartAsksNoMore) {
    // The ad network answers during the boot scene, before any level scene has a view.
    VeskGDPR::Initialize(VeskGDPR::UserStatus::Applies);
    EXPECT_FALSE(VeskGDPR::Active());
    LoadMenu({.Level = 2});
    ASSERT_TRUE(Shown("UIPanelGDPR"));
    EXPECT_TRUE(VeskGDPR::Active());
    EXPECT_EQ(opens_, 1);
    EXPECT_FALSE(Closable()) << "the prompt is left only by an answer";
    EXPECT_FALSE(VeskGDPR::HasConsent());

    TapUi("AcceptButton");
    EXPECT_FALSE(Shown("UIPanelGDPR"));
    EXPECT_FALSE(VeskGDPR::Active());
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(VeskGDPR::StoredChoice(), VeskGDPR::Choice::Accepted);
    EXPECT_TRUE(VeskGDPR::HasConsent());

    LoadMenu({.Level = 3});
    EXPECT_FALSE(Shown("UIPanelGDPR")) << "answered in this run";

    Restart();
    VeskGDPR::Initialize(VeskGDPR::UserStatus::Applies);
    LoadMenu({.Level = 3});
    EXPECT_FALSE(Shown("UIPanelGDPR")) << "the choice was stored";
    EXPECT_EQ(opens_, 1);
    EXPECT_EQ(VeskGDPR::StoredChoice(), VeskGDPR::Choice::Accepted);
}

TEST_F(ConsentTest, NoPromptWhereTheRulesDoNotApplyOrAreUnknown) {
    for (const auto status : {VeskGDPR::UserStatus::NotSet, VeskGDPR::UserStatus::DoesNotApply,
                              VeskGDPR::UserStatus::Unknown}) {
        SCOPED_TRACE(static_cast<int>(status));
        Restart();
        VeskGDPR::Initialize(status);
        LoadMenu({.Level = 2});
        EXPECT_FALSE(Shown("UIPanelGDPR"));
        EXPECT_FALSE(VeskGDPR::CanShowGdpr());
        VeskGDPR::Show();
        EXPECT_FALSE(VeskGDPR::Active()) << "no privacy screen either";
        EXPECT_EQ(VeskGDPR::HasConsent(), status == VeskGDPR::UserStatus::DoesNotApply);
    }
    EXPECT_EQ(opens_, 0);
}

TEST_F(ConsentTest, APromptAskedForWhileALevelRunsComesUpAtOnceAndADeclineIsKept) {
    LoadMenu({.Level = 2});
    VeskGDPR::Initialize(VeskGDPR::UserStatus::Applies);
    EXPECT_TRUE(Shown("UIPanelGDPR"));
    TapUi("DeclineButton");
    EXPECT_EQ(VeskGDPR::StoredChoice(), VeskGDPR::Choice::Declined);
    EXPECT_FALSE(VeskGDPR::HasConsent());

    // The privacy screen names the choice and can be closed keeping it.
    VeskGDPR::Show();
    EXPECT_TRUE(Closable());
    EXPECT_NE(TextOf("BodyText").find("declined"), std::string::npos);
    TapUi("CloseButton");
    EXPECT_FALSE(VeskGDPR::Active());
    EXPECT_EQ(VeskGDPR::StoredChoice(), VeskGDPR::Choice::Declined);
    EXPECT_EQ(opens_, 2);
    EXPECT_EQ(closes_, 2);
}

}  // namespace
