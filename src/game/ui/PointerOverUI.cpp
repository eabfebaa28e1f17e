/*
 * Raycasts the interface at the pointer; a single hit is enough.
 */
#include "game/ui/PointerOverUI.h"

#include "platform/input.h"
#include "platform/ui.h"

namespace VeskStudios {

bool PointerOverUI::Check() {
    return !EventSystem::RaycastAll(Input::PointerPosition()).empty();
}

}  // namespace VeskStudios
