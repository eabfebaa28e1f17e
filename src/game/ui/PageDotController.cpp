/*
 * Colours a page dot with one of two configurable colours, doing nothing when no image is
 * assigned; the caller keeps just one dot lit.
 */
#include "game/ui/PageDotController.h"

#include "platform/ui.h"

namespace VeskStudios {

void PageDotController::Fields(FieldVisitor& f) {
    f("dotImg", dotImg);
    f("highlightColor", highlightColor);
    f("originColor", originColor);
}

void PageDotController::SetCurrentDot(bool current) {
    if (dotImg)
        dotImg->SetColor(current ? highlightColor : originColor);
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::PageDotController);
