#pragma once
// The publisher's privacy-consent module. The advertisement controller hands it the ad network's
// finding (Initialize); where the consent rules apply and the player has not chosen yet, it puts
// its prompt on screen (accept or decline) and remembers the answer in the stored settings, so a
// later start asks no more. The settings screen opens its privacy screen (Show), where the choice
// can be changed. While either is on screen Active is true and the banner and the cross promotion
// step aside (OnOpen, OnClosed).
//
// The prompt and the privacy screen are one view, UIPanelGDPR, on the level scenes' canvas. A
// prompt asked for while no view exists (the boot scene) appears as soon as a view registers.

#include <string_view>

#include "platform/event.h"

namespace VeskStudios {
class UIPanelGDPR;
}

class VeskGDPR {
public:
    VeskGDPR() = delete;

    // Whether the consent rules apply to this player, as the ad network found.
    enum class UserStatus : int { NotSet = 0, Applies = 1, DoesNotApply = 2, Unknown = 3 };
    // The player's answer.
    enum class Choice : int { None = 0, Accepted = 1, Declined = 2 };

    // The stored-settings keys of the status and the choice.
    static constexpr std::string_view StatusKey = "VeskGDPR.Status";
    static constexpr std::string_view ChoiceKey = "VeskGDPR.Choice";

    // Takes the user status for this run and stores it. With Applies and no stored choice the
    // prompt is shown (once a view exists).
    static void Initialize(UserStatus status);
    // The user status: the one given to Initialize, else the one stored by an earlier run, else
    // NotSet.
    static UserStatus Status();
    // The stored choice.
    static Choice StoredChoice();
    // Whether personalised ads and analytics may run: the player accepted, or the rules do not
    // apply. With the rules applying (or unknown) and no choice, false.
    static bool HasConsent();

    // True while the prompt or the privacy screen is on screen.
    static bool Active();
    // Raised when the prompt or the privacy screen comes on screen, and when it goes.
    inline static Event<> OnOpen;
    inline static Event<> OnClosed;

    // Whether the privacy screen can be shown now: the rules apply and a view exists.
    static bool CanShowGdpr();
    // Shows the privacy screen; logged and nothing else when it cannot be shown.
    static void Show();

    // The player's answers, from the view's buttons: stored at once, then the view closes.
    static void Accept();
    static void Decline();

    // The view registers when its screen is set up and leaves when destroyed.
    static void AttachView(VeskStudios::UIPanelGDPR& view);
    static void DetachView(VeskStudios::UIPanelGDPR& view);
    // The view reports that it came on screen or went (whatever closed it).
    static void ViewOpened();
    static void ViewClosed();

    // Forgets the run's status, the pending prompt and the view (a new start; tests).
    static void ResetStaticState();
};
