/*
 * Collects the panels below its object once, hands itself to each through Init, and later closes
 * or finds them by walking the same list. Entries are weak in effect: PanelAt gives nullptr for a
 * destroyed panel, and the loops skip it.
 */
#include "game/ui/UIController.h"

#include "game/ui/PointerOverUI.h"

namespace VeskStudios {

void UIController::OnStart() {
    _UIPanels.clear();
    for (IUIPanel* panel : GetComponentsInChildren<IUIPanel>(true)) {
        if (auto* component = dynamic_cast<Component*>(panel))
            _UIPanels.emplace_back(component);
    }
    // A second pass, so the list is already complete when the first Init runs and a panel may look
    // up its siblings from there.
    for (std::size_t i = 0; i < _UIPanels.size(); ++i) {
        if (IUIPanel* panel = PanelAt(i))
            panel->Init(*this);
    }
}

IUIPanel* UIController::PanelAt(std::size_t index) const {
    if (index >= _UIPanels.size())
        return nullptr;
    return dynamic_cast<IUIPanel*>(_UIPanels[index].Get());
}

void UIController::ReturnToGame() {
    UIController* controller = Instance();
    if (!controller)
        return;
    for (std::size_t i = 0; i < controller->_UIPanels.size(); ++i) {
        if (IUIPanel* panel = controller->PanelAt(i))
            panel->ClosePanel();
    }
}

IUIPanel* UIController::FindPanel(std::string_view typeName) {
    // A lookup, not a need: a scene without a controller gets none created.
    UIController* controller = _instance ? _instance.Get() : FindObjectOfType<UIController>();
    if (!controller)
        return nullptr;
    for (std::size_t i = 0; i < controller->_UIPanels.size(); ++i) {
        const Component* component = controller->_UIPanels[i].Get();
        if (!component)
            continue;
        std::string_view name = component->TypeName();
        // Keeps what follows the last "::". In "VeskStudios::UIPanelSkins" it is found at 11, so
        // 13 characters go and "UIPanelSkins" remains; a name without "::" is compared whole.
        if (const std::size_t colons = name.rfind("::"); colons != std::string_view::npos)
            name.remove_prefix(colons + 2);
        if (name == typeName)
            return controller->PanelAt(i);
    }
    return nullptr;
}

bool UIController::IsPointerOverUIObject() {
    return PointerOverUI::Check();
}

}  // namespace VeskStudios

REGISTER_COMPONENT(VeskStudios::UIController);
