#pragma once
// A small note at the top of the screen that tells the player when progress cannot be saved (the
// storage is full or read-only) and, once, when saving works again. It never blocks a tap nor waits
// for one: it shows for a few seconds of real time and goes; the log keeps the details.
//
// It watches SaveMgr::SavingFails() every frame. Which of the two notes was shown last is static,
// so the note of one failure is shown once however many scenes are loaded while it lasts.

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

#include <string_view>

class Text;

class SaveNotice : public Component {
public:
    Ref<GameObject> Panel;  // the backdrop and the text, shown while the note is up
    Ref<Text> Message;      // the note's text

    static constexpr std::string_view CannotSaveText = "PROGRESS CANNOT BE SAVED";
    static constexpr std::string_view SavedAgainText = "PROGRESS IS SAVED AGAIN";
    // How long each note stays up, in real seconds.
    static constexpr float CannotSaveSeconds = 4.0f;
    static constexpr float SavedAgainSeconds = 2.5f;

    void Fields(FieldVisitor& f) override;

    // Forgets that a failure was told, as a new start of the application would (tests).
    static void ResetStaticState();

protected:
    void OnEnable() override;  // starts hidden
    void OnUpdate() override;  // shows a note when saving starts or stops failing; hides it later

private:
    void Show(std::string_view text, float seconds);

    // The player was told that saving fails and not yet that it works again.
    inline static bool failureTold_ = false;
    float remaining_ = 0;  // real seconds the note stays up
};
