/*
 * Registers the page marker as a component; its code is inline.
 */
#include "game/ui/CategoryListItem.h"

REGISTER_COMPONENT(VeskStudios::CategoryListItem);
