#pragma once
// Base of every screen panel. A panel is open exactly when its scene object is active; each panel
// type is reached through its static Open() and Close().
//
//     class UIPanelWin : public UIPanel<UIPanelWin> {
//     public:
//         void Init(UIController& uiController) override;  // calls the base first
//     protected:
//         void OnOpen() override;
//     };
//     UIPanelWin::Open();
//
// Panels must be children of the UIController's object: it initialises them (closed ones too) when
// it is first enabled, and that is what lets Open() find a closed panel.

#include "game/ui/IUIPanel.h"
#include "game/ui/UIController.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace VeskStudios {

template <class T>
class UIPanel : public Component, public IUIPanel {
public:
    // Opens the panel of type T (activates it and runs OnOpen).
    static void Open() {
        if (T* panel = Singleton()) {
            panel->OpenPanel();
        } else {
            Log::Error("UIPanel.Open: no panel of this type was initialised or is open");
        }
    }
    // Closes the panel of type T.
    static void Close() {
        if (T* panel = Singleton()) {
            panel->ClosePanel();
        } else {
            Log::Error("UIPanel.Close: no panel of this type was initialised or is open");
        }
    }

    void OpenPanel() final {
        GetGameObject().SetActive(true);
        OnOpen();
    }
    void ClosePanel() final { GetGameObject().SetActive(false); }

    // Registers this panel as the panel of type T and remembers its controller. Overrides call
    // the base first, then wire their own widgets.
    void Init(UIController& uiController) override {
        _Singleton = static_cast<T*>(this);
        _UIController = &uiController;
    }

protected:
    // Runs each time the panel is opened, after it was activated.
    virtual void OnOpen() {}

    // The panel of type T: the one registered by Init, else the first active one in the scenes.
    static T* Singleton() {
        if (!_Singleton)
            _Singleton = FindObjectOfType<T>();
        return _Singleton.Get();
    }

    // The panel registered for type T; empty until Init ran or once its object is destroyed.
    inline static Ref<T> _Singleton;
    // The controller that initialised this panel.
    Ref<UIController> _UIController;
};

}  // namespace VeskStudios
