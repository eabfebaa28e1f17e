// The top bar on the shipped canvas: the counter following the balance, the flying coins of an
// award with a start position, and the settings button.

#include <string>

#include "menu_fixture.h"
#include "platform/random.h"

namespace {

using VeskStudios::UIPanelTop;

class TopBarTest : public MenuSceneTest {
protected:
    std::string Counter() const { return TextOf("CurrencyText"); }
    Transform& Coins() const { return *top_->FlyingCurreny; }
    Vector3 Home() const { return top_->CurrencyIcon->Position(); }
};

TEST_F(TopBarTest, TheCounterShowsTheBalanceInPlainDigits) {
    LoadMenu({.Currency = 1234});
    EXPECT_EQ(Counter(), "1234");
    manager_->UpdateCurrency(-34);
    EXPECT_EQ(Counter(), "1200");
    manager_->UpdateCurrency(122256);
    EXPECT_EQ(Counter(), "123456") << "no separators";
}

TEST_F(TopBarTest, AnAwardSendsEveryCoinToTheCounterAndShowsTheTotalAtOnce) {
    Random::InitState(11);
    LoadMenu({.Currency = 100});
    ASSERT_EQ(Coins().ChildCount(), 10);
    ASSERT_FALSE(Coins().GetGameObject().ActiveSelf());
    const Vector2 from(540, 700);

    manager_->ShowFlyingCurrency(40, from);
    EXPECT_EQ(Counter(), "140") << "the total includes the award";
    EXPECT_TRUE(Coins().GetGameObject().ActiveSelf());
    EXPECT_EQ(SaveMgr::Data->Currency, 140);

    // The last coin leaves at most ten intervals of 0.075 s after the first; each flight takes
    // at most 0.25 s, and each arrival is felt.
    bool hidden = false;
    for (int frame = 0; frame < 75 && !hidden; ++frame) {
        Frames();
        hidden = !Coins().GetGameObject().ActiveSelf();
    }
    EXPECT_TRUE(hidden) << "the container hides after the last interval";
    Frames(20);
    EXPECT_EQ(Haptics(HapticType::Selection), 10);
    for (int i = 0; i < Coins().ChildCount(); ++i)
        EXPECT_LT(Vec3::Distance(Coins().GetChild(i)->Position(), Home()), 0.5f) << "coin " << i;
    EXPECT_EQ(Counter(), "140");
}

TEST_F(TopBarTest, CoinsScatterFromTheStartBeforeTheyHomeIn) {
    Random::InitState(5);
    LoadMenu({.Currency = 0});
    const Vector2 from(600, 800);
    manager_->ShowFlyingCurrency(10, from);
    // The last coin has not left yet: it sits where the scatter put it, pos times [0.75, 1.1].
    Transform& last = *Coins().GetChild(Coins().ChildCount() - 1);
    EXPECT_EQ(last.Position(), Vector3(from, 0)) << "every coin starts at the award";
    // Each wait lasts at least a frame, so the last coin homes in no sooner than nine frames
    // later; the scatter is over after at most 0.1 s.
    Frames(7);
    const Vector3 p = last.Position();
    EXPECT_GE(p.x, from.x * 0.75f - 0.01f);
    EXPECT_LE(p.x, from.x * 1.1f + 0.01f);
    EXPECT_GE(p.y, from.y * 0.75f - 0.01f);
    EXPECT_LE(p.y, from.y * 1.1f + 0.01f);
}

TEST_F(TopBarTest, AClosedBarAnimatesNothingAndCatchesUpWithTheNextEvent) {
    LoadMenu({.Currency = 100});
    UIPanelTop::Close();
    manager_->ShowFlyingCurrency(40, Vector2(500, 500));
    EXPECT_FALSE(Coins().GetGameObject().ActiveSelf());
    EXPECT_EQ(Counter(), "100");
    EXPECT_EQ(CountLevel(LogLevel::Error), 0) << "not a failure";
    manager_->UpdateCurrency(5);
    EXPECT_EQ(Counter(), "145");
}

TEST_F(TopBarTest, AnEmptyCoinContainerOnlySetsTheCounter) {
    LoadMenu({.Currency = 10});
    while (Coins().ChildCount() > 0)
        Coins().GetChild(0)->SetParent(nullptr);
    manager_->ShowFlyingCurrency(15, Vector2(300, 300));
    EXPECT_EQ(Counter(), "25");
    EXPECT_FALSE(Coins().GetGameObject().ActiveSelf()) << "hidden in the same frame";
}

TEST_F(TopBarTest, TheSettingsButtonOpensTheSettingsScreen) {
    LoadMenu({.Level = 4});
    ASSERT_TRUE(Shown("SettingsButton"));
    ASSERT_FALSE(Shown("UIPanelSettings"));
    TapUi("SettingsButton");
    EXPECT_TRUE(Shown("UIPanelSettings"));
    EXPECT_EQ(machine_->CurrentState, &machine_->MenuState);
}

}  // namespace
