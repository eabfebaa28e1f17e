/*
 * Runs the debug console's option panel: one container object, held in this file, offers buttons
 * and editable values that act directly on the live save record. OnStartup registers the container
 * with the console, which then calls back through the lambdas built in Actions and Properties. A
 * level skip takes two steps: SetLevels checks and keeps an offset, and SwitchLevel later adds it
 * to the saved level index. Operations that change the record save it before they load a scene or
 * announce a new level number.
 */
#include "game/services/DebugOptions.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <type_traits>

#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelLoader.h"
#include "game/progression/UnlockMgr.h"
#include "game/save/SaveField.h"
#include "game/save/SaveMgr.h"
#include "platform/ads.h"
#include "platform/application.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/serial.h"
#include "platform/storage.h"

namespace {

std::unique_ptr<DebugOptions> current;

// The console's configuration: the resource "DebugConsoleSettings".
struct ConsoleSettings {
    std::string EntryCode;
    void Fields(FieldVisitor& f) { f("EntryCode", EntryCode); }
};

// Declared ahead because the two templates call each other: a record's fields may be lists of
// records. Without this, SavedFieldsJson could not find SavedJson for built-in or standard library
// types.
template <class T>
Json SavedJson(const T& value);

template <class Owner>
Json SavedFieldsJson(const Owner& owner) {
    Json fields = Json::object();
    ForEachSaveField(owner, [&](std::string_view name, const auto& member) {
        fields[std::string(name)] = SavedJson(member);
    });
    return fields;
}

// Picks the JSON form at compile time. Numbers and bools go in as they are, a container of
// class-type elements becomes an array with one object per element, and the rest, such as a vector
// of ints or a string, uses Json's own conversion. A non-arithmetic field type must have a
// value_type, or this does not compile.
template <class T>
Json SavedJson(const T& value) {
    if constexpr (std::is_arithmetic_v<T>) {
        return value;
    } else if constexpr (std::is_class_v<typename T::value_type>) {
        Json items = Json::array();
        for (const auto& item : value)
            items.push_back(SavedFieldsJson(item));
        return items;
    } else {
        return Json(value);
    }
}

}  // namespace

DebugOptions* DebugOptions::Current() {
    return current.get();
}

// May run more than once. The old container leaves the console before the assignment destroys it,
// because its callbacks hold a plain `this`. The entry code is set only when the settings file
// exists and loads.
void DebugOptions::OnStartup() {
    if (current)
        DebugConsole::RemoveOptionContainer(*current);
    current = std::make_unique<DebugOptions>();
    DebugConsole::AddOptionContainer(*current);
    if (Storage::Exists(Storage::AssetsFolder() + "/resources/DebugConsoleSettings.json")) {
        if (std::optional<ConsoleSettings> settings =
                Resources::Load<ConsoleSettings>("DebugConsoleSettings"))
            DebugConsole::SetEntryCode(settings->EntryCode);
    }
}

void DebugOptions::ResetStaticState() {
    if (current)
        DebugConsole::RemoveOptionContainer(*current);
    current.reset();
}

// The callbacks capture `this` unguarded, so the container must be taken out of the console before
// it is destroyed, as OnStartup and ResetStaticState do.
std::vector<DebugConsole::OptionAction> DebugOptions::Actions() {
    return {
        {"ShowMediationDebugger", "Debug", "", 0, [this] { ShowMediationDebugger(); }},
        {"SaveLogs", "Debug", "", 0, [this] { SaveLogs(); }},
        {"ResetData", "Debug", "", 0, [this] { ResetData(); }},
        {"UnlockSkins", "Debug", "", 0, [this] { UnlockSkins(); }},
        {"Add250Currency", "Currency", "", 0, [this] { Add250Currency(); }},
        {"SwitchLevel", "Level Skip", "Skip Level", 20, [this] { SwitchLevel(); }},
    };
}

std::vector<DebugConsole::OptionProperty> DebugOptions::Properties() {
    DebugConsole::OptionProperty shown;
    shown.Name = "CurrentTime";
    shown.Category = "Level Skip";
    shown.DisplayName = "Current Level";
    shown.Sort = 1;
    // No Set is given here, which leaves the level number read-only.
    shown.Get = [this] { return CurrentTime(); };

    DebugConsole::OptionProperty levels;
    levels.Name = "Levels";
    levels.Category = "Level Skip";
    levels.DisplayName = "Level";
    levels.Sort = 5;
    levels.Get = [this] { return std::to_string(_skipLevel); };
    levels.Set = [this](std::string_view text) {
        int value = 0;
        // The whole text must be one number: "-2" is accepted, while "3x" stops before the x and
        // is refused, as are empty text, a leading "+" or space, and values outside int.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) {
            Log::Error("DebugOptions: \"" + std::string(text) + "\" is not a whole number");
            return false;
        }
        return SetLevels(value);
    };
    return {shown, levels};
}

void DebugOptions::ShowMediationDebugger() {
    Ads::Mediation().ShowMediationDebugger();
}

bool DebugOptions::SaveLogs() {
    Log::Info("PlayerData: " + SavedFieldsJson(SaveMgr::Record()).dump());
    if (!Storage::Exists(LogFolder)) {
        if (StorageResult made = Storage::CreateFolder(LogFolder); !made) {
            Log::Error("DebugOptions: could not create the log folder: " + made.Error);
            return false;
        }
    }
    // The whole file is built first and written in one replacement, so a failed write leaves
    // the earlier file rather than half of a new one.
    std::string text;
    for (const DebugConsole::ConsoleEntry& entry : DebugConsole::LogEntries()) {
        text += std::string(DebugConsole::ToString(entry.Type)) + " : " + entry.Message +
                " : count: " + std::to_string(entry.Count) + "\n" + entry.StackTrace + "\n\n";
    }
    if (StorageResult written = Storage::WriteAllText(LogFile, text); !written) {
        Log::Error("DebugOptions: could not write the log file: " + written.Error);
        return false;
    }
    return true;
}

void DebugOptions::ResetData() {
    // Assigned in place, so the record that SaveMgr hands out is itself reset. The pending skip is
    // cleared too, since it was checked against the old level.
    SaveMgr::Record() = SaveData();
    SaveMgr::Save();
    _skipLevel = 0;
    if (LevelLoader* loader = LevelLoader::Instance())
        loader->LoadLevel("Splash");
    OnPropertyChanged("CurrentTime");
}

void DebugOptions::UnlockSkins() {
    // A lookup, not a need: outside a level scene there is no catalogue to unlock from.
    const UnlockMgr* unlocks = FindObjectOfType<UnlockMgr>();
    if (!unlocks) {
        Log::Error("DebugOptions: no unlock catalogue in this scene; nothing unlocked");
        return;
    }
    std::vector<int> skins, hives;
    for (const UnlockSO& item : unlocks->SkinUnlocks)
        skins.push_back(item.Id);
    for (const UnlockSO& item : unlocks->HiveUnlocks)
        hives.push_back(item.Id);
    UnlockAll(skins, hives);
}

void DebugOptions::UnlockAll(const std::vector<int>& skinIds, const std::vector<int>& hiveIds) {
    SaveData& save = SaveMgr::Record();
    // Keeps the first occurrence of each id, so 3, 1, 3 becomes 3, 1. The target is emptied first:
    // an empty input removes all unlocks, and the input must not be the save's own list.
    auto fill = [](std::vector<int>& into, const std::vector<int>& ids) {
        into.clear();
        for (const int id : ids) {
            if (std::find(into.begin(), into.end(), id) == into.end())
                into.push_back(id);
        }
    };
    fill(save.SkinUnlocks, skinIds);
    fill(save.HiveUnlocks, hiveIds);
    SaveMgr::Save();
}

void DebugOptions::Add250Currency() {
    if (GameManager* manager = GameManager::Instance()) {
        manager->UpdateCurrency(250);
    } else {
        Log::Error("DebugOptions: no game manager to add currency to");
    }
}

// The saved index counts from 0 and the display from 1, so index 4 reads "5".
std::string DebugOptions::CurrentTime() const {
    return std::to_string(SaveMgr::Record().Level + 1);
}

// Only checks and keeps the offset; the saved level is untouched until SwitchLevel. Negative
// offsets go back: from index 3, -3 gives 0 and is accepted, while -4 gives -1 and is refused. A
// refusal keeps the earlier offset.
bool DebugOptions::SetLevels(int levels) {
    // Added in 64 bits, since the int sum could overflow before the range tests see it.
    const long long result = static_cast<long long>(SaveMgr::Record().Level) + levels;
    if (result < 0) {
        Log::Error("DebugOptions: skipping " + std::to_string(levels) + " from level " +
                   CurrentTime() + " would go below the first level; the value is refused");
        return false;
    }
    if (result > std::numeric_limits<int>::max()) {
        Log::Error("DebugOptions: skipping " + std::to_string(levels) + " levels is too far");
        return false;
    }
    _skipLevel = levels;
    return true;
}

void DebugOptions::SwitchLevel() {
    SaveData& save = SaveMgr::Record();
    // Checked again because the level may have moved since SetLevels. The offset also survives a
    // skip: with index 5 and offset -3, the first press goes to 2 and a second would reach -1, so
    // it is refused.
    const long long result = static_cast<long long>(save.Level) + _skipLevel;
    if (result < 0 || result > std::numeric_limits<int>::max()) {
        Log::Error("DebugOptions: the skip would leave the level range; nothing changed");
        return;
    }
    save.Level = static_cast<int>(result);
    SaveMgr::Save();
    // Loading needs both the controller and the loader. Without either, the new index is still
    // saved and announced, but no scene changes.
    if (LevelController* levels = LevelController::Instance()) {
        if (LevelLoader* loader = LevelLoader::Instance())
            loader->LoadLevel(levels->GetNextLevel());
    }
    OnPropertyChanged("CurrentTime");
}

void DebugOptions::OnPropertyChanged(const std::string& propertyName) {
    PropertyChanged.Invoke(this, propertyName);
    InterfacePropertyChangedEventHandler.Invoke(propertyName);
}

namespace {
void RegisterDebugOptions() {
    DebugOptions::OnStartup();
}
}  // namespace

REGISTER_STARTUP_HOOK(RegisterDebugOptions);
