/*
 * Installs the UI module into the engine it is given.
 */
#include "app/engine_modules.h"

#include "engine/ui/ui_system.h"

void InstallEngineModules(Engine& engine) {
    ui::Install(engine);
}
