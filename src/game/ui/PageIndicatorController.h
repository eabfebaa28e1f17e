#pragma once
// A row of page dots under a paged scroll view: one dot per page, the current page's lit. The row
// is rebuilt whenever the number of pages changes; the dots are placed side by side, centred.

#include <vector>

#include "platform/event.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class PagedScrollView;
class ScrollRect;

namespace VeskStudios {

class PageDotController;

class PageIndicatorController : public Component {
public:
    Ref<PagedScrollView> scrollSnapper;           // the view whose pages are counted
    Ref<GameObject> indicatorPrefab;              // one page dot (carries a PageDotController)
    std::vector<Ref<PageDotController>> dotList;  // the dots built, in page order
    Ref<ScrollRect> scroller;                     // the scroll rectangle of scrollSnapper's object
    int pages = 0;                                // pages the dots were built for
    float spacing = 60;                           // distance between dot centres, canvas units

    void Fields(FieldVisitor& f) override;

    // Rebuilds the dots when the number of pages has changed.
    void UpdateItemCount();
    // Handler of the page change: lights the dot of the current page.
    void OnUpdatePage(int page);

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    SubscriptionId pageSubscription_ = 0;
};

}  // namespace VeskStudios
