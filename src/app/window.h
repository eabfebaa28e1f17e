#pragma once
// The window this build of the program plays in: an SDL window on the desktop, none in the build
// for node (which runs headless only).

#include <memory>
#include <string>

#include "app/command_line.h"
#include "backends/game_window.h"
#include "engine/scene/engine.h"

// Why no window can open here (no display, or a build without windows); empty when one can.
std::string WhyNoWindow();
// Opens the window the command line asks for; null, with the reason in `error`, when it cannot.
std::unique_ptr<GameWindow> OpenWindow(Engine& engine, const CommandLine& options,
                                       std::string& error);
