#pragma once
// The "is the pointer over the user interface" test, as a free-standing operation.

namespace VeskStudios {

class PointerOverUI {
public:
    PointerOverUI() = delete;

    // True when any raycast-target user-interface element lies under the current pointer position.
    static bool Check();
};

}  // namespace VeskStudios
