#pragma once
// Owner of the screen panels of a level scene: initialises every panel below its object when it
// is first enabled, and answers whether the pointer is over the user interface.

#include <string_view>
#include <vector>

#include "game/core/Singleton.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "game/ui/IUIPanel.h"

namespace VeskStudios {

class UIController : public ::Singleton<UIController> {
public:
    static constexpr std::string_view FullTypeName = "VeskStudios.UIController";

    // Every panel below this object (inactive ones included), in hierarchy order, as found when
    // the controller was first enabled. Each entry is a component that implements IUIPanel.
    std::vector<Ref<Component>> _UIPanels;

    // Closes every panel of the registered controller.
    static void ReturnToGame();
    // True when a raycast-target user-interface element lies under the current pointer position.
    static bool IsPointerOverUIObject();

    // The panel interface of entry `index` of _UIPanels; nullptr when out of range or destroyed.
    IUIPanel* PanelAt(std::size_t index) const;
    // The first panel of the registered controller whose component type is named `typeName`
    // (without namespace: "UIPanelSkins"); nullptr when the scene holds no such screen. Lets a
    // screen offer a way into another only where the level scene has that screen.
    static IUIPanel* FindPanel(std::string_view typeName);

protected:
    void OnStart() override;
};

}  // namespace VeskStudios
