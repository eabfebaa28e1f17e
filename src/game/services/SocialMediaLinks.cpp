/*
 * Loads the list of addresses when the component is created, then gives each button a click
 * handler that opens the address at the same index. The handler looks the address up at click
 * time, so a short or missing list costs only a logged error for that button.
 */
#include "game/services/SocialMediaLinks.h"

#include <optional>
#include <string>

#include "platform/browser.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui.h"

namespace {

// The resource "SocialLinks": the publisher's five addresses.
struct SocialLinkSettings {
    std::vector<std::string> Links;
    void Fields(FieldVisitor& f) { f("Links", Links); }
};

}  // namespace

void SocialMediaLinks::Fields(FieldVisitor& f) {
    f("Buttons", Buttons);
}

void SocialMediaLinks::OnCreate() {
    if (std::optional<SocialLinkSettings> settings =
            Resources::Load<SocialLinkSettings>("SocialLinks")) {
        Links = settings->Links;
    }
    // A wrong count is reported but the links are kept, so with three links buttons 0 to 2 still
    // work.
    if (Links.size() != LinkCount) {
        Log::Error("SocialMediaLinks: the resource SocialLinks holds " +
                   std::to_string(Links.size()) + " links, not " + std::to_string(LinkCount));
    }
}

void SocialMediaLinks::OnEnable() {
    // Enabling can happen repeatedly; without this flag each time would add another listener and
    // one click would open the page several times.
    if (_wired)
        return;
    _wired = true;
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        if (Buttons[i])
            Buttons[i]->OnClick().AddListener(*this, [this, i] { OpenLink(i); });
    }
}

void SocialMediaLinks::OpenLink(std::size_t index) {
    if (index >= Links.size()) {
        Log::Error("SocialMediaLinks: no link for button " + std::to_string(index));
        return;
    }
    Browser::OpenURL(Links[index]);
}

REGISTER_COMPONENT(SocialMediaLinks);
