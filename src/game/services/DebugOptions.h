#pragma once
// The developer options of the debug console, grouped as the console shows them:
//   "Debug":      ShowMediationDebugger, SaveLogs, ResetData, UnlockSkins
//   "Currency":   Add250Currency
//   "Level Skip": "Current Level" (the level number shown, read-only, sort 1), "Level" (how many
//                 levels to skip, sort 5), "Skip Level" (sort 20)
// OnStartup creates the one container after the first scene has loaded and registers it with
// the console.

#include <string>
#include <string_view>
#include <vector>

#include "platform/debug_console.h"
#include "platform/event.h"

class DebugOptions : public DebugConsole::OptionContainer {
public:
    // The debug log file, under the persistent data folder.
    static constexpr std::string_view LogFolder = "Logs";
    static constexpr std::string_view LogFile = "Logs/debug.txt";

    // The one container; nullptr before OnStartup.
    static DebugOptions* Current();
    // Creates the container, keeps it as Current and registers it with the console. Also takes
    // the console's entry code from the resource "DebugConsoleSettings" when it has one.
    static void OnStartup();

    // Raised with (this container, property name) after a property's value changed.
    Event<DebugOptions*, std::string> PropertyChanged;

    std::vector<DebugConsole::OptionAction> Actions() override;
    std::vector<DebugConsole::OptionProperty> Properties() override;

    // The ad network's own debugging screen: the local ad network has none, so it says so.
    void ShowMediationDebugger();
    // Logs the record, then writes the console's log to LogFile, replacing the file. False when
    // the file could not be written (logged).
    bool SaveLogs();
    // A fresh record, saved, and a new start at the boot scene.
    void ResetData();
    // Unlocks every skin and hive of the level scene's catalogue (UnlockMgr; see UnlockAll).
    void UnlockSkins();
    // The unlock lists become exactly these ids, in order, each once; saved.
    static void UnlockAll(const std::vector<int>& skinIds, const std::vector<int>& hiveIds);
    // Adds 250 currency through the game manager (saved, the counter follows).
    void Add250Currency();
    // "Current Level": the level number shown to the player.
    std::string CurrentTime() const;
    // "Level": how many levels SwitchLevel skips.
    int Levels() const { return _skipLevel; }
    // Refused (logged, false) when it would take the level index below 0.
    bool SetLevels(int levels);
    // Skips _skipLevel levels: saves the new index and loads its level.
    void SwitchLevel();

    // Raises PropertyChanged and the console's notification with `propertyName`.
    void OnPropertyChanged(const std::string& propertyName);

    // Unregisters and forgets the container (tests; a new run).
    static void ResetStaticState();

private:
    int _skipLevel = 0;
};
