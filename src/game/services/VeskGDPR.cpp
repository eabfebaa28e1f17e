/*
 * Decides whether the player must be asked for consent, and links that decision to whichever view
 * is currently attached. The status and choice live in stored settings, while the pending prompt,
 * the view and the on-screen flag last only for the run. Initialize raises the prompt, AttachView
 * shows it if it is still pending, and an answer passes through Store, which ends it.
 */
#include "game/services/VeskGDPR.h"

#include <string>

#include "game/ui/UIPanelGDPR.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace {

bool initialized = false;
VeskGDPR::UserStatus status = VeskGDPR::UserStatus::NotSet;
bool promptWanted = false;  // the prompt waits for a view
bool active = false;
Ref<VeskStudios::UIPanelGDPR> view;

// Stored integers outside 1 to 3 become NotSet, so an unexpected value never turns into an invalid
// enum.
VeskGDPR::UserStatus StatusFrom(int value) {
    switch (value) {
        case 1:
            return VeskGDPR::UserStatus::Applies;
        case 2:
            return VeskGDPR::UserStatus::DoesNotApply;
        case 3:
            return VeskGDPR::UserStatus::Unknown;
        default:
            return VeskGDPR::UserStatus::NotSet;
    }
}

void Store(VeskGDPR::Choice choice) {
    Settings::SetInt(VeskGDPR::ChoiceKey, static_cast<int>(choice));
    Log::Info(std::string("[VeskGDPR] consent ") +
              (choice == VeskGDPR::Choice::Accepted ? "accepted" : "declined"));
    // Cleared before the view closes, so a view attached later does not ask again.
    promptWanted = false;
    if (VeskStudios::UIPanelGDPR* shown = view.Get())
        shown->ClosePanel();
}

}  // namespace

void VeskGDPR::Initialize(UserStatus newStatus) {
    initialized = true;
    status = newStatus;
    Settings::SetInt(StatusKey, static_cast<int>(newStatus));
    if (newStatus != UserStatus::Applies || StoredChoice() != Choice::None)
        return;
    // Stays set even when a view shows the prompt now: if that view goes away unanswered, the next
    // one to attach shows it again.
    promptWanted = true;
    if (VeskStudios::UIPanelGDPR* shown = view.Get())
        shown->ShowPrompt();
}

VeskGDPR::UserStatus VeskGDPR::Status() {
    if (initialized)
        return status;
    return StatusFrom(Settings::GetInt(StatusKey, 0));
}

VeskGDPR::Choice VeskGDPR::StoredChoice() {
    const int value = Settings::GetInt(ChoiceKey, 0);
    if (value == 1)
        return Choice::Accepted;
    if (value == 2)
        return Choice::Declined;
    return Choice::None;
}

// An explicit answer outranks the status: a stored Declined gives false even where the rules do
// not apply.
bool VeskGDPR::HasConsent() {
    const Choice choice = StoredChoice();
    if (choice != Choice::None)
        return choice == Choice::Accepted;
    return Status() == UserStatus::DoesNotApply;
}

bool VeskGDPR::Active() {
    return active;
}

bool VeskGDPR::CanShowGdpr() {
    return Status() == UserStatus::Applies && view.Get() != nullptr;
}

void VeskGDPR::Show() {
    if (!CanShowGdpr()) {
        Log::Warning("[VeskGDPR] the privacy screen cannot be shown now");
        return;
    }
    view->ShowPrivacy();
}

void VeskGDPR::Accept() {
    Store(Choice::Accepted);
}

void VeskGDPR::Decline() {
    Store(Choice::Declined);
}

void VeskGDPR::AttachView(VeskStudios::UIPanelGDPR& newView) {
    view = Ref<VeskStudios::UIPanelGDPR>(&newView);
    if (promptWanted)
        newView.ShowPrompt();
}

void VeskGDPR::DetachView(VeskStudios::UIPanelGDPR& oldView) {
    // Only the current view may clear the reference; an old view destroyed after its successor
    // attached must not remove the new one.
    if (view.Get() == &oldView)
        view.Reset();
}

// The flag pairs the events: repeated reports raise OnOpen once until ViewClosed. It is set before
// the event, so listeners already see Active as true.
void VeskGDPR::ViewOpened() {
    if (active)
        return;
    active = true;
    OnOpen.Invoke();
}

void VeskGDPR::ViewClosed() {
    if (!active)
        return;
    active = false;
    OnClosed.Invoke();
}

// Stored status and choice stay, as do the event listeners.
void VeskGDPR::ResetStaticState() {
    initialized = false;
    status = UserStatus::NotSet;
    promptWanted = false;
    active = false;
    view.Reset();
}
