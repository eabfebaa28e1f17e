/*
 * Turns the polled saving state into one note per change: OnUpdate compares it with failureTold_,
 * and Show puts up the text and starts the countdown that later hides the panel.
 */
#include "game/ui/SaveNotice.h"

#include "game/save/SaveMgr.h"
#include "platform/time.h"
#include "platform/ui.h"

void SaveNotice::Fields(FieldVisitor& f) {
    f("Panel", Panel);
    f("Message", Message);
}

void SaveNotice::ResetStaticState() {
    failureTold_ = false;
}

void SaveNotice::OnEnable() {
    remaining_ = 0;
    if (Panel)
        Panel->SetActive(false);
}

void SaveNotice::OnUpdate() {
    const bool fails = SaveMgr::SavingFails();
    // A change is tested before the countdown, so a new note replaces one still showing and gets
    // its full time.
    if (fails && !failureTold_) {
        failureTold_ = true;
        Show(CannotSaveText, CannotSaveSeconds);
    } else if (!fails && failureTold_) {
        failureTold_ = false;
        Show(SavedAgainText, SavedAgainSeconds);
    } else if (remaining_ > 0) {
        remaining_ -= Time::UnscaledDeltaTime();
        if (remaining_ <= 0 && Panel)
            Panel->SetActive(false);
    }
}

void SaveNotice::Show(std::string_view text, float seconds) {
    if (Message)
        Message->SetText(text);
    if (Panel)
        Panel->SetActive(true);
    remaining_ = seconds;
}

REGISTER_COMPONENT(SaveNotice);
