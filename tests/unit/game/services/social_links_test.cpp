// The social links and the browser opener: only plain http(s) addresses reach the opener, as one
// argument of the desktop's opener program.

#include <string>
#include <vector>

#include "engine/sdk/browser_local.h"
#include "game/services/SocialMediaLinks.h"
#include "platform/browser.h"
#include "unit/game/ui/menu_fixture.h"

namespace {

// Checks which addresses the browser opener accepts and that the buttons in the settings panel
// open the configured links. A launcher installed in SetUp takes the place of starting a program:
// it stores each argument list in started_ and reports success. The tests then compare that list
// with the address that was asked for, or expect it to be empty when an address is refused.
class SocialLinksTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        BrowserLocal::SetLauncher([this](const std::vector<std::string>& arguments) {
            started_.push_back(arguments);
            return true;
        });
    }
    void TearDown() override {
        // The launcher holds a pointer to this test object, so it has to be removed before the
        // object goes away.
        BrowserLocal::SetLauncher(nullptr);
        MenuSceneTest::TearDown();
    }
    std::vector<std::vector<std::string>> started_;
};

TEST_F(SocialLinksTest, OnlyPlainWebAddressesAreOpened) {
    // The accepted cases show that the scheme may be in capitals and that a path, query and
    // fragment are allowed. The refused ones cover other schemes, a missing scheme or host, and
    // spaces, quotes, backquotes or control characters within the address.
    const struct {
        const char* Url;
        bool Opened;
    } cases[] = {
        {"https://www.example.com/page", true},
        {"http://example.com", true},
        {"HTTPS://example.com/a?b=c#d", true},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\"quoted\"", false},
        {"https://example.com/it's", false},
        {"https://example.com/\nhttps://evil.example", false},
        {"https://example.com/\t", false},
        {"https://example.com/\x7f", false},
        {"https://example.com/`id`", false},
        {"-https://example.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Url);
        // Both records are emptied for each address, so that a launch or refusal from an earlier
        // case cannot satisfy a later one.
        started_.clear();
        Log::Clear();
        EXPECT_EQ(Browser::OpenURL(c.Url), c.Opened);
        if (c.Opened) {
            ASSERT_EQ(started_.size(), 1u);
            EXPECT_EQ(started_[0], (std::vector<std::string>{"xdg-open", c.Url}))
                << "the address is one argument of the opener, no shell between";
        } else {
            EXPECT_TRUE(started_.empty()) << "nothing is started";
            EXPECT_TRUE(Log::Contains(LogLevel::Error, "Browser: refused"));
        }
    }
}

TEST_F(SocialLinksTest, EachButtonOpensItsLinkFromTheConfiguration) {
    LoadMenu({.Level = 2});
    // The link buttons belong to the settings panel, which has to be open before they can be
    // tapped.
    TapUi("SettingsButton");
    const SocialMediaLinks* links = FindObjectOfType<SocialMediaLinks>();
    ASSERT_NE(links, nullptr);
    // The sizes are checked first because the loop below indexes the links up to 4.
    ASSERT_EQ(links->Links.size(), 5u);
    ASSERT_EQ(links->Buttons.size(), 5u);
    const char* buttons[] = {"XLink", "PhotoLink", "SocialLink", "VideoLink", "WebLink"};
    for (int i = 0; i < 5; ++i) {
        TapUi(buttons[i]);
        // The list is not cleared between taps, so after button i it must hold i + 1 launches: one
        // per tap.
        ASSERT_EQ(started_.size(), static_cast<std::size_t>(i + 1));
        // Argument 0 is the opener program and argument 1 the address.
        EXPECT_EQ(started_.back()[1], links->Links[i]);
    }
}

}  // namespace
