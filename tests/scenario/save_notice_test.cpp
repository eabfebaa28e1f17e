// The note that tells the player that progress cannot be saved: shown once when saving starts to
// fail, once more when it works again, gone by itself, and never in the way of a tap.

#include <string>

#include "booted_game.h"
#include "game/save/SaveMgr.h"
#include "game/ui/SaveNotice.h"
#include "platform/ui.h"

namespace {

class SaveNoticeTest : public BootedGame {
protected:
    void TearDown() override {
        Storage::ClearWriteFailures();
        BootedGame::TearDown();
    }
    // The note's text while it is up, else empty.
    static std::string ShownNote() {
        for (Text* text : FindObjectsOfType<Text>()) {
            if (text->Name() == "Message" && text->IsActiveAndEnabled())
                return text->GetText();
        }
        return {};
    }
    // Frames of `seconds` at 60 frames per second.
    static int FramesOf(float seconds) { return static_cast<int>(seconds * 60) + 2; }
};

TEST_F(SaveNoticeTest, ShowsOnceWhenSavingFailsAndOnceWhenItWorksAgain) {
    Start([] { Storage::InjectWriteFailure(0, 1'000'000); });  // a full disk from the start
    ASSERT_TRUE(UntilScene("Forest"));
    ASSERT_TRUE(SaveMgr::SavingFails());
    ASSERT_TRUE(Until([] { return ShownNote() == SaveNotice::CannotSaveText; }, 5));

    // The note does not take the tap: the first tap on the scene under it starts the game.
    ASSERT_TRUE(Until([] {
        const GameStateMgr* machine = Machine();
        return machine && machine->CurrentState == &machine->MenuState && !machine->InTransition;
    }));
    const std::optional<Vector2> centre = EventSystem::ElementCenter("Message");
    ASSERT_TRUE(centre);
    ASSERT_EQ(ShownNote(), SaveNotice::CannotSaveText);
    Tap(*centre);
    EXPECT_TRUE(Until([] { return StateName() == "GameState"; }, 5));

    // It goes by itself and stays away while saving keeps failing, a scene load included.
    Frames(FramesOf(SaveNotice::CannotSaveSeconds));
    EXPECT_EQ(ShownNote(), "");
    SaveMgr::Save();
    SceneManager::LoadScene("Forest");
    Frames(3);
    EXPECT_EQ(ShownNote(), "");

    // Space returns: the next save works and the player hears of it once.
    Storage::ClearWriteFailures();
    SaveMgr::Save();
    EXPECT_FALSE(SaveMgr::SavingFails());
    Frame();
    EXPECT_EQ(ShownNote(), SaveNotice::SavedAgainText);
    Frames(FramesOf(SaveNotice::SavedAgainSeconds));
    EXPECT_EQ(ShownNote(), "");
    SaveMgr::Save();
    Frames(3);
    EXPECT_EQ(ShownNote(), "");
}

TEST_F(SaveNoticeTest, StaysHiddenWhileSavingWorks) {
    ASSERT_TRUE(BootToMenu());
    SaveMgr::Save();
    Frames(30);
    EXPECT_EQ(ShownNote(), "");
}

}  // namespace
