#pragma once
// One dot of a page indicator: lit for the current page.

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"

class Image;

namespace VeskStudios {

class PageDotController : public Component {
public:
    Ref<Image> dotImg;                 // the dot
    Color highlightColor{1, 1, 1, 1};  // the dot of the current page
    Color originColor{1, 1, 1, 0.4f};  // every other dot

    void Fields(FieldVisitor& f) override;

    // Colours the dot as the current page's or not.
    void SetCurrentDot(bool current);
};

}  // namespace VeskStudios
