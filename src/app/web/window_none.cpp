// The build for node has no window: it runs headless only.

#include "app/window.h"

std::string WhyNoWindow() {
    return "this build runs without a window only: pass --headless";
}

std::unique_ptr<GameWindow> OpenWindow(Engine&, const CommandLine&, std::string& error) {
    error = WhyNoWindow();
    return nullptr;
}
