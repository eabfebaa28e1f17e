#pragma once
// Put next to a button that buys hive upgrades: hides the button once no hive upgrade is left.

#include "platform/scene.h"

class HiveUpgradeButton : public Component {
public:
    // Deactivates this object when every hive piece has been bought.
    void CheckIfMax();

protected:
    void OnStart() override;
};
