#pragma once
// The running application: quitting, and code that runs once when the game starts.

#include <functional>

namespace Application {
// Asks the run to end after the current frame. The backend then shuts the engine down, which calls
// every component's OnApplicationQuit.
void Quit();
bool QuitRequested();  // whether Quit has been called in this run
bool IsQuitting();     // true while the engine shuts down (inside OnApplicationQuit, OnDestroy)

// Registers a start-up hook: it runs once per run, after the first scene has loaded (after that
// scene's create and enable callbacks and its loaded notification), before any start callback.
// Hooks run in registration order. Register before the first frame (from the game's registration
// function or with REGISTER_STARTUP_HOOK).
void RegisterStartupHook(std::function<void()> hook);
}  // namespace Application

#define BEELINE_STARTUP_CONCAT_(a, b) a##b
#define BEELINE_STARTUP_CONCAT(a, b) BEELINE_STARTUP_CONCAT_(a, b)
// Registers a plain function `void F()` as a start-up hook at program start. Use at namespace scope
// in a .cpp file; see REGISTER_COMPONENT about linking.
#define REGISTER_STARTUP_HOOK(function)                                                        \
    [[maybe_unused]] static const bool BEELINE_STARTUP_CONCAT(beelineStartupHook_, __LINE__) = \
        (::Application::RegisterStartupHook(function), true)
