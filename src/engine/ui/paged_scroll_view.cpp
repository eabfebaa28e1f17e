// Paged horizontal scroll views: page layout, snapping after a drag, page-change notification.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/time.h"
#include "platform/ui_controls.h"

ScrollRect* PagedScrollView::Scroller() const {
    return GetComponent<ScrollRect>();
}

int PagedScrollView::PageCount() const {
    const ScrollRect* scroller = Scroller();
    const RectTransform* content = scroller ? scroller->Content() : nullptr;
    return content ? content->GetTransform().ChildCount() : 0;
}

void PagedScrollView::Arrange() {
    ScrollRect* scroller = Scroller();
    RectTransform* content = scroller ? scroller->Content() : nullptr;
    const RectTransform* view = scroller ? scroller->Viewport() : nullptr;
    if (!ArrangePages || !content || !view)
        return;
    const Vector2 page = view->Size();
    const int count = PageCount();
    // The content runs from the viewport's left edge, as wide as all pages, as tall as the view.
    content->SetAnchors(Vector2(0, 0), Vector2(0, 1));
    content->SetPivot(Vector2(0, 0.5f));
    content->SetSizeDelta(Vector2(page.x * static_cast<float>(count), 0));
    Transform& t = content->GetTransform();
    for (int i = 0; i < count; ++i) {
        RectTransform* p = t.GetChild(i)->GetComponent<RectTransform>();
        if (!p)
            continue;
        p->SetAnchors(Vector2(0, 0.5f), Vector2(0, 0.5f));
        p->SetPivot(Vector2(0.5f, 0.5f));
        p->SetSizeDelta(page);
        p->SetAnchoredPosition(Vector2(page.x * (static_cast<float>(i) + 0.5f), 0));
    }
}

float PagedScrollView::PagePosition(int page) const {
    const ScrollRect* scroller = Scroller();
    const RectTransform* content = scroller ? scroller->Content() : nullptr;
    const RectTransform* view = scroller ? scroller->Viewport() : nullptr;
    if (!content || !view || page < 0 || page >= PageCount())
        return 0;
    const RectTransform* p = content->GetTransform().GetChild(page)->GetComponent<RectTransform>();
    const float x = content->AnchoredPosition().x;
    if (!p)
        return x;
    const auto centreX = [](const RectTransform& r) {
        const std::array<Vector3, 4> c = r.GetWorldCorners();
        return 0.5f * (c[0].x + c[2].x);
    };
    // The world distance between the page's centre and the view's centre, in the content's
    // parent's units.
    float scale = 1;
    if (const Transform* parent = content->GetTransform().Parent())
        scale = parent->LossyScale().x;
    if (scale == 0)
        return x;
    return x - (centreX(*p) - centreX(*view)) / scale;
}

int PagedScrollView::NearestPage() const {
    const ScrollRect* scroller = Scroller();
    const RectTransform* content = scroller ? scroller->Content() : nullptr;
    if (!content)
        return 0;
    const float x = content->AnchoredPosition().x;
    int best = currentPage_;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (int i = 0; i < PageCount(); ++i) {
        const float d = std::fabs(PagePosition(i) - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void PagedScrollView::ChangePage(int page) {
    if (page == currentPage_)
        return;
    currentPage_ = page;
    pageChanged_.Invoke(page);
}

void PagedScrollView::SetPage(int page, bool animate) {
    const int count = PageCount();
    if (count == 0)
        return;
    if (ArrangePages && arrangedCount_ != count) {
        Arrange();
        arrangedCount_ = count;
    }
    page = std::clamp(page, 0, count - 1);
    ScrollRect* scroller = Scroller();
    RectTransform* content = scroller ? scroller->Content() : nullptr;
    if (content) {
        if (animate) {
            snapping_ = true;
        } else {
            snapping_ = false;
            Vector2 position = content->AnchoredPosition();
            position.x = PagePosition(page);
            content->SetAnchoredPosition(position);
        }
    }
    ChangePage(page);
}

void PagedScrollView::OnStart() {
    if (ScrollRect* scroller = Scroller())
        scroller->Inertia = false;
    SetPage(StartingPage, false);
}

void PagedScrollView::OnUpdate() {
    const int count = PageCount();
    if (ArrangePages && count != arrangedCount_ && count > 0) {
        Arrange();
        arrangedCount_ = count;
        if (currentPage_ >= count)
            ChangePage(count - 1);
        snapping_ = true;
    }
    ScrollRect* scroller = Scroller();
    RectTransform* content = scroller ? scroller->Content() : nullptr;
    if (!snapping_ || !content || scroller->IsDragging())
        return;
    const float target = PagePosition(currentPage_);
    Vector2 position = content->AnchoredPosition();
    const float step = std::min(1.0f, SnapSpeed * Time::UnscaledDeltaTime());
    position.x += (target - position.x) * step;
    if (std::fabs(target - position.x) < 0.5f) {
        position.x = target;
        snapping_ = false;
    }
    content->SetAnchoredPosition(position);
}

void PagedScrollView::OnBeginDrag(const PointerEventData&) {
    snapping_ = false;
    dragStartPage_ = currentPage_;
    const ScrollRect* scroller = Scroller();
    const RectTransform* content = scroller ? scroller->Content() : nullptr;
    dragStartX_ = content ? content->AnchoredPosition().x : 0;
}

void PagedScrollView::OnDrag(const PointerEventData&) {}

void PagedScrollView::OnEndDrag(const PointerEventData&) {
    const ScrollRect* scroller = Scroller();
    const RectTransform* content = scroller ? scroller->Content() : nullptr;
    const RectTransform* view = scroller ? scroller->Viewport() : nullptr;
    if (!content || !view || PageCount() == 0)
        return;
    const float moved = content->AnchoredPosition().x - dragStartX_;
    int page = NearestPage();
    if (page == dragStartPage_ && std::fabs(moved) >= SwipeThreshold * view->Size().x) {
        // A short swipe still turns the page: dragging left shows the next one.
        page = dragStartPage_ + (moved < 0 ? 1 : -1);
    }
    SetPage(page, true);
}

void PagedScrollView::Fields(FieldVisitor& f) {
    f("StartingPage", StartingPage);
    f("SwipeThreshold", SwipeThreshold);
    f("SnapSpeed", SnapSpeed);
    f("ArrangePages", ArrangePages);
}
