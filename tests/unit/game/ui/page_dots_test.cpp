// The page dots under a paged scroll view: one dot per page from the shipped dot template, placed
// side by side and centred, the current page's dot lit at once and after every page change, and a
// new row when the number of pages changes.

#include <filesystem>
#include <string>
#include <vector>

#include "game/ui/PageDotController.h"
#include "game/ui/PageIndicatorController.h"
#include "platform/ui.h"
#include "unit/game/flow/game_fixture.h"

namespace {

using VeskStudios::PageDotController;
using VeskStudios::PageIndicatorController;

// Builds the page objects as a bare comma-separated list, without brackets, to be spliced into the
// "children" array of LoadView. Pages(2) yields the objects Page0 and Page1, and Pages(0) yields
// an empty string, which leaves a valid empty array.
std::string Pages(int count) {
    std::string pages;
    for (int i = 0; i < count; ++i) {
        // The comma goes in front of each page but the first, since JSON allows none after the
        // last element.
        pages += std::string(i ? ", " : "") + R"({"name": "Page)" + std::to_string(i) +
                 R"(", "components": [{"type": "RectTransform"}]})";
    }
    return pages;
}

class PageDots : public GameTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameTest::SetUp());
        // copy_file does not create missing folders, so the target folder has to exist first. Both
        // calls throw on failure, which fails the test at once.
        std::filesystem::create_directories(assets_ / "prefabs/ui");
        std::filesystem::copy_file(
            std::filesystem::path(BEELINE_SOURCE_DIR) / "assets/prefabs/ui/page_dot.json",
            assets_ / "prefabs/ui/page_dot.json");
    }

    // Loads a small hand-written scene: a paged scroll view of 800 by 400 whose Content holds the
    // pages, and an indicator bound to it with a spacing of 64. An empty `dotTemplate` leaves the
    // indicator without a template.
    void LoadView(int pages, const std::string& dotTemplate = "prefabs/ui/page_dot.json") {
        LoadSceneFile("Dots", R"({"objects": [{"name": "Canvas", "components": [
            {"type": "RectTransform"}, {"type": "Canvas"}], "children": [
          {"name": "ScrollSnapper", "components": [
             {"type": "RectTransform", "SizeDelta": [800, 400]},
             {"type": "ScrollRect", "Content": "@./Viewport/Content#RectTransform",
              "Viewport": "@./Viewport#RectTransform", "Vertical": false},
             {"type": "PagedScrollView"}],
           "children": [{"name": "Viewport", "components": [{"type": "RectTransform",
               "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]}],
             "children": [{"name": "Content", "components": [{"type": "RectTransform"}],
               "children": [)" + Pages(pages) +
                                  R"(]}]}]},
          {"name": "PageIndicator", "components": [
             {"type": "RectTransform", "SizeDelta": [300, 50]},
             {"type": "PageIndicatorController",
              "scrollSnapper": "@Canvas/ScrollSnapper#PagedScrollView",
              "indicatorPrefab": ")" +
                                  dotTemplate + R"(", "spacing": 64}]}]}]})");
        // The tests look at the dots right after this call, so the row has to be complete within
        // these two frames.
        Frames(2);
        indicator_ = FindObjectOfType<PageIndicatorController>();
        view_ = FindObjectOfType<PagedScrollView>();
        ASSERT_NE(indicator_, nullptr);
        ASSERT_NE(view_, nullptr);
    }

    // Which dots are lit, in page order.
    std::vector<bool> Lit() const {
        std::vector<bool> lit;
        for (const Ref<PageDotController>& dot : indicator_->dotList) {
            // The expectation does not stop the loop, so the next line tests the reference again.
            // A missing dot fails the test and counts as unlit.
            EXPECT_TRUE(dot);
            lit.push_back(dot && dot->dotImg->GetColor() == dot->highlightColor);
        }
        return lit;
    }

    PageIndicatorController* indicator_ = nullptr;
    PagedScrollView* view_ = nullptr;
};

TEST_F(PageDots, OneCentredDotPerPageWithTheCurrentPageLit) {
    LoadView(3);
    ASSERT_EQ(indicator_->dotList.size(), 3u);
    // The container must hold the listed dots and nothing else, so no stray object can shift the
    // row.
    EXPECT_EQ(indicator_->GetTransform().ChildCount(), 3);
    std::vector<float> xs;
    for (const Ref<PageDotController>& dot : indicator_->dotList)
        xs.push_back(dot->GetComponent<RectTransform>()->AnchoredPosition().x);
    // Dot i of n sits at (i - (n - 1) / 2) * 64. For three pages that is -64, 0 and 64, which
    // floats hold exactly, so a plain comparison is enough.
    EXPECT_EQ(xs, (std::vector<float>{-64, 0, 64}));
    EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false}));

    // No frame runs between a page change and the check, so the dots must follow within the
    // SetPage call itself.
    view_->SetPage(2);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, false, true}));
    view_->SetPage(1, false);
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, false}));
}

TEST_F(PageDots, AnotherPageBuildsTheRowAnew) {
    LoadView(2);
    // The second page is chosen before the row is rebuilt. On the first page, a rebuild that
    // simply lit the first dot would pass unnoticed.
    view_->SetPage(1, false);
    Transform& content = view_->Scroller()->Content()->GetTransform();
    // The page is added behind the indicator's back, with no call to tell it. It has to notice the
    // new count by itself in the frames that follow.
    ASSERT_NE(Instantiate(content.GetChild(0), &content), nullptr);
    Frames(2);

    ASSERT_EQ(indicator_->pages, 3);
    // Keeping the two old dots beside the three new ones would give five children.
    EXPECT_EQ(indicator_->GetTransform().ChildCount(), 3) << "the old dots are gone";
    EXPECT_EQ(Lit(), (std::vector<bool>{false, true, false}));
}

TEST_F(PageDots, AMissingDotTemplateIsReportedAndBuildsNothing) {
    // Only the template is missing; the scroll view and its two pages are there, so the indicator
    // does have a row to build.
    LoadView(2, "");
    EXPECT_TRUE(indicator_->dotList.empty());
    EXPECT_EQ(CountLog(LogLevel::Error,
                       "PageIndicatorController: no dot template (indicatorPrefab) is set"),
              1);
    // A report repeated each frame would push the count above one here.
    Frames(3);
    EXPECT_EQ(CountLog(LogLevel::Error,
                       "PageIndicatorController: no dot template (indicatorPrefab) is set"),
              1)
        << "reported once, not every frame";
}

}  // namespace
