#pragma once
// What UIController needs of every screen panel: initialisation at start-up, opening and closing.

namespace VeskStudios {

class UIController;

class IUIPanel {
public:
    virtual ~IUIPanel() = default;

    // Called once by the controller that owns the panel, when the controller is first enabled.
    virtual void Init(UIController& uiController) = 0;
    // Activates the panel's scene object and runs its open hook.
    virtual void OpenPanel() = 0;
    // Deactivates the panel's scene object.
    virtual void ClosePanel() = 0;
};

}  // namespace VeskStudios
