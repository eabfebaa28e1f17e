#pragma once
// Plugs the engine's optional modules (UI, physics) into a freshly made engine, before the first
// scene loads. The program and every test that boots real scene files call it.

class Engine;

void InstallEngineModules(Engine& engine);
