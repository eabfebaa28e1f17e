#pragma once
// A row of buttons, each opening one of the publisher's pages in the system's browser: 0 the
// microblog page, 1 the photo-sharing profile, 2 the social-network page, 3 the video channel,
// 4 the website. The addresses come from the resource "SocialLinks"; the browser opens only plain
// http and https addresses (see platform/browser.h).

#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class Button;

class SocialMediaLinks : public Component {
public:
    static constexpr int LinkCount = 5;

    std::vector<Ref<Button>> Buttons;  // button i opens Links[i]
    std::vector<std::string> Links;    // the five addresses, read when the component is created

    void Fields(FieldVisitor& f) override;

    // Opens Links[index] in the browser; an index without a link is logged and ignored.
    void OpenLink(std::size_t index);

protected:
    void OnCreate() override;
    void OnEnable() override;

private:
    bool _wired = false;
};
