/*
 * Keeps a row of dots in step with a scroll view by comparing its content's child count with the
 * last built count on every update. A difference rebuilds the row, and page changes only recolour
 * the existing dots.
 */
#include "game/ui/PageIndicatorController.h"

#include "game/ui/PageDotController.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace VeskStudios {

void PageIndicatorController::Fields(FieldVisitor& f) {
    f("scrollSnapper", scrollSnapper);
    f("indicatorPrefab", indicatorPrefab);
    f("spacing", spacing);
}

void PageIndicatorController::OnStart() {
    if (!scrollSnapper)
        return;
    scroller = scrollSnapper->GetComponent<ScrollRect>();
    // Builds the row before subscribing, so the first page change finds its dots.
    UpdateItemCount();
    pageSubscription_ =
        scrollSnapper->OnPageChanged().Subscribe(*this, [this](int page) { OnUpdatePage(page); });
}

void PageIndicatorController::OnUpdate() {
    UpdateItemCount();
}

void PageIndicatorController::OnDestroy() {
    if (scrollSnapper)
        scrollSnapper->OnPageChanged().Unsubscribe(pageSubscription_);
}

void PageIndicatorController::UpdateItemCount() {
    const RectTransform* content = scroller ? scroller->Content() : nullptr;
    if (!content)
        return;
    const int count = content->GetTransform().ChildCount();
    if (pages == count)
        return;
    dotList.clear();
    // Every child of this object is destroyed on a rebuild, so nothing but dots should be placed
    // under it.
    Transform& row = GetTransform();
    for (int i = 0; i < row.ChildCount(); ++i)
        Destroy(row.GetChild(i)->GetGameObject());
    // Recorded before the template check, so a missing template is logged once per count change
    // instead of on every update.
    pages = count;
    if (!indicatorPrefab) {
        Log::Error("PageIndicatorController: no dot template (indicatorPrefab) is set");
        return;
    }
    for (int i = 0; i < pages; ++i) {
        GameObject* dot = Instantiate(indicatorPrefab, &row);
        if (!dot)
            continue;
        if (RectTransform* rect = dot->GetComponent<RectTransform>()) {
            // Centres the row on 0: with spacing 60, three pages give -60, 0, 60 and four give
            // -90, -30, 30, 90.
            const float x =
                (static_cast<float>(i) - 0.5f * static_cast<float>(pages - 1)) * spacing;
            rect->SetAnchoredPosition(Vector2(x, 0));
        }
        PageDotController* controller = dot->GetComponent<PageDotController>();
        if (!controller) {
            Log::Error("PageIndicatorController: the dot template has no PageDotController");
            continue;
        }
        dotList.emplace_back(controller);
    }
    // The new row shows where the view stands at once, not only after the next page change.
    if (scrollSnapper)
        OnUpdatePage(scrollSnapper->CurrentPage());
}

// Ignores the event's page number and reads the view itself, so rebuilds and page changes share
// one source. Without a view the index is -1 and no dot is lit.
void PageIndicatorController::OnUpdatePage(int) {
    const int current = scrollSnapper ? scrollSnapper->CurrentPage() : -1;
    for (std::size_t i = 0; i < dotList.size(); ++i) {
        if (PageDotController* dot = dotList[i].Get())
            dot->SetCurrentDot(static_cast<int>(i) == current);
    }
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::PageIndicatorController);
