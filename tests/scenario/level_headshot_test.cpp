// The headshot test of a sting in the real game, booted in-process on the headless backend: the
// player taps, the bee flies straight at a person, and the thin cast along its nose decides
// between the "HEADSHOT!" text and a reaction emoji.

#include <filesystem>
#include <sstream>
#include <string>

#include "booted_game.h"
#include "game/level/EmojiPopup.h"
#include "game/level/HeadshotText.h"
#include "game/level/PlayerController.h"
#include "game/level/Target.h"
#include "platform/graphics.h"
#include "support/level_files.h"
#include "support/temp_folder.h"

namespace {

class LevelHeadshot : public BootedGame {
protected:
    void TearDown() override {
        BootedGame::TearDown();
        RemoveTempFolder(assets_);
    }

    // Boots the game on a copy of the shipped assets whose only level puts the bee (and hive) at
    // `height` facing a person 4 units ahead, with a second person far away so that the first
    // sting is not the last.
    void PlayAt(float height) {
        assets_ = MakeTempFolder("beeline-assets");
        ASSERT_FALSE(assets_.empty()) << "could not make a temporary folder";
        CopyShippedAssets(assets_);
        std::ostringstream marker;
        marker << R"({"name": "StartMarker", "position": [0, )" << height << ", 0]}";
        WriteOnlyLevel(
            assets_, "scenario", "Scenario",
            {marker.str(),
             R"({"prefab": "prefabs/person.json", "name": "Ahead", "position": [0, 0, 4]})",
             R"({"prefab": "prefabs/person.json", "name": "Away", "position": [10, 0, 30]})"});
        Storage::SetAssetsFolder(assets_.string());

        ASSERT_TRUE(BootToMenu());
        Frames(2);
        Press(Vector2(540, 960));
        Release();
        ASSERT_TRUE(Until([] {
            const PlayerController* bee = FindObjectOfType<PlayerController>();
            return bee && static_cast<bool>(bee->Sting);
        }));
    }

    static Target* Ahead() {
        for (Target* target : FindObjectsOfType<Target>()) {
            if (target->Name() == "Ahead")
                return target;
        }
        return nullptr;
    }

    std::filesystem::path assets_;
};

TEST_F(LevelHeadshot, AStingWhoseCastFindsTheHeadShowsHeadshot) {
    PlayAt(1.75f);  // the height of the person's head
    const auto texts = FindObjectsOfType<HeadshotText>();
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_TRUE(texts[0]->Text);
    EXPECT_EQ(texts[0]->Text->GetText(), "HEADSHOT!");
    EXPECT_EQ(texts[0]->Parent->GetGameObject().Name(), "Head");
    EXPECT_TRUE(FindObjectsOfType<EmojiPopup>().empty());
}

TEST_F(LevelHeadshot, AStingWhoseCastFindsNothingShowsAnEmojiOverTheHead) {
    PlayAt(1.2f);  // chest height: no head in the cast's way
    const auto emojis = FindObjectsOfType<EmojiPopup>();
    ASSERT_EQ(emojis.size(), 1u);
    ASSERT_NE(Ahead(), nullptr);
    EXPECT_EQ(emojis[0]->Parent.Get(), Ahead()->Head.Get());
    EXPECT_TRUE(FindObjectsOfType<HeadshotText>().empty());
}

}  // namespace
