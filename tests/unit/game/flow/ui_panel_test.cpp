// The screen framework: UIController initialises every panel below it (closed ones too), and the
// static Open()/Close() of a panel type work through that registration.

#include <string>
#include <vector>

#include "game_fixture.h"
#include "game/ui/UIController.h"
#include "game/ui/UIPanel.h"

namespace {

// The call log shared by the panel types, which lets a test check the order of calls across them.
// It is a function-local static and outlives each test, so SetUp has to clear it or an order check
// would see entries of an earlier test.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// The concrete panel passes itself as T, which goes on to UIPanel<T>, so each panel type gets
// static Open() and Close() of its own. The counters belong to one object, while the log in
// Calls() is common to the panel types.
template <class T>
class CountingPanel : public VeskStudios::UIPanel<T> {
public:
    int Inits = 0;
    int Opens = 0;
    VeskStudios::UIController* InitialisedBy = nullptr;

    void Init(VeskStudios::UIController& uiController) override {
        // The override replaces the base step, so it is called explicitly: the panel under test
        // still goes through UIPanel's own initialisation and is not merely counted.
        VeskStudios::UIPanel<T>::Init(uiController);
        ++Inits;
        InitialisedBy = &uiController;
        Calls().push_back(this->Name() + ".Init");
    }

protected:
    void OnOpen() override {
        ++Opens;
        Calls().push_back(this->Name() + ".OnOpen");
        // The hook runs after activation: a routine can start here.
        EXPECT_TRUE(this->GetGameObject().ActiveInHierarchy());
    }
};

class WinPanel : public CountingPanel<WinPanel> {};
class LosePanel : public CountingPanel<LosePanel> {};
class StrayPanel : public CountingPanel<StrayPanel> {};

class UIPanelTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Calls().clear();
    }

    // A panel object of type T below `parent`, closed (inactive) unless `open`.
    template <class T>
    T& MakePanel(const std::string& name, Transform* parent, bool open = false) {
        GameObject* object = GameObject::Create(name);
        T* panel = object->AddComponent<T>();
        if (parent)
            object->GetTransform().SetParent(parent, false);
        // Closing comes last, after the component and the parent are in place. No frame runs
        // inside this helper, so a panel made closed has never been active during a frame.
        object->SetActive(open);
        return *panel;
    }

    VeskStudios::UIController& MakeController() {
        return *GameObject::Create("UI")->AddComponent<VeskStudios::UIController>();
    }
};

TEST_F(UIPanelTest, ControllerInitialisesClosedPanelsInHierarchyOrderWhenFirstEnabled) {
    VeskStudios::UIController& controller = MakeController();
    // Win lies one level deeper than Lose but under an earlier child of the controller. The
    // expected order Win, Lose therefore needs a depth-first walk; going level by level would give
    // Lose first.
    Transform* screens = &GameObject::Create("Screens")->GetTransform();
    screens->SetParent(&controller.GetTransform(), false);
    WinPanel& win = MakePanel<WinPanel>("Win", screens);
    LosePanel& lose = MakePanel<LosePanel>("Lose", &controller.GetTransform());
    EXPECT_EQ(win.Inits, 0) << "not before the controller's first enable";

    Frames();

    EXPECT_EQ(win.Inits, 1);
    EXPECT_EQ(lose.Inits, 1);
    EXPECT_EQ(win.InitialisedBy, &controller);
    EXPECT_EQ((std::vector<std::string>{"Win.Init", "Lose.Init"}), Calls());
    ASSERT_EQ(controller._UIPanels.size(), 2u);
    EXPECT_EQ(controller.PanelAt(0), static_cast<VeskStudios::IUIPanel*>(&win));
    EXPECT_FALSE(win.GetGameObject().ActiveSelf()) << "initialising does not open";

    Frames(3);
    EXPECT_EQ(win.Inits, 1) << "only once";
}

TEST_F(UIPanelTest, OpenOnAClosedPanelActivatesItAndRunsOnOpenEachTime) {
    MakeController();
    WinPanel& win =
        MakePanel<WinPanel>("Win", &FindObjectOfType<VeskStudios::UIController>()->GetTransform());
    // This frame has to come before Open(): it is the controller's first enable that initialises
    // the closed panel, and a closed panel that was not initialised is not found.
    Frames();

    WinPanel::Open();
    EXPECT_TRUE(win.GetGameObject().ActiveSelf());
    EXPECT_EQ(win.Opens, 1);

    WinPanel::Open();  // already open: activation changes nothing, the hook runs again
    EXPECT_EQ(win.Opens, 2);

    WinPanel::Close();
    EXPECT_FALSE(win.GetGameObject().ActiveSelf());
    WinPanel::Close();  // closing a closed panel has no effect
    EXPECT_FALSE(win.GetGameObject().ActiveSelf());
    EXPECT_EQ(win.Opens, 2);
}

TEST_F(UIPanelTest, PanelOutsideTheControllerIsOnlyFoundWhileOpen) {
    MakeController();
    // With no parent the panel stays at the root of the scene, out of the controller's reach, so
    // the frame below leaves Inits at 0.
    StrayPanel& stray = MakePanel<StrayPanel>("Stray", nullptr);
    Frames();
    EXPECT_EQ(stray.Inits, 0);

    StrayPanel::Open();
    EXPECT_FALSE(stray.GetGameObject().ActiveSelf());
    EXPECT_EQ(stray.Opens, 0);
    EXPECT_GE(CountLevel(LogLevel::Error), 1) << "a failed open is reported";

    // No frame runs between activating and closing, so the lookup has to see the new state at
    // once.
    stray.GetGameObject().SetActive(true);
    StrayPanel::Close();  // open now: the lookup finds it
    EXPECT_FALSE(stray.GetGameObject().ActiveSelf());
}

TEST_F(UIPanelTest, ReturnToGameClosesEveryPanel) {
    VeskStudios::UIController& controller = MakeController();
    WinPanel& win = MakePanel<WinPanel>("Win", &controller.GetTransform(), true);
    LosePanel& lose = MakePanel<LosePanel>("Lose", &controller.GetTransform(), true);
    Frames();

    VeskStudios::UIController::ReturnToGame();

    EXPECT_FALSE(win.GetGameObject().ActiveSelf());
    EXPECT_FALSE(lose.GetGameObject().ActiveSelf());
}

TEST_F(UIPanelTest, PanelsOfANewSceneReplaceTheDestroyedOnes) {
    // The name given here must equal the component "type" in the scene text below, which is how
    // the loader can create a class known only to this test.
    RegisterComponentType<WinPanel>("TestWinPanel");
    const std::string scene =
        R"({"objects": [{"name": "UI", "components": [{"type": "UIController"}],
        "children": [{"name": "Win", "active": false, "components": [{"type": "TestWinPanel"}]}]}]})";
    LoadSceneFile("Menu", scene);
    Frames();
    // A Ref turns false once its object is destroyed, which the check after the reload depends on;
    // a raw pointer would dangle. The argument true includes inactive objects, needed because the
    // panel starts closed.
    Ref<WinPanel> first = FindObjectOfType<WinPanel>(true);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->Inits, 1);

    SceneManager::LoadScene("Menu");
    Frames(2);
    WinPanel* second = FindObjectOfType<WinPanel>(true);
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(first) << "the first scene's panel is gone";

    // The second panel opens only if the lookup has moved on from the destroyed one. Both have the
    // same type, so the static call is the same for either scene.
    WinPanel::Open();
    EXPECT_TRUE(second->GetGameObject().ActiveSelf());
    EXPECT_EQ(second->Opens, 1);
}

}  // namespace
