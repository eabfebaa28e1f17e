#pragma once
// Marks a page of the skins screen's scroll content with the category it holds.

#include "game/ui/UIPanelSkins.h"
#include "platform/fields.h"
#include "platform/scene.h"

namespace VeskStudios {

class CategoryListItem : public Component {
public:
    UIPanelSkins::Type Type = UIPanelSkins::Type::Skins;  // the page's category

    void Fields(FieldVisitor& f) override { f("Type", Type); }
};

}  // namespace VeskStudios
