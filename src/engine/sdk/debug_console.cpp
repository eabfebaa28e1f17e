// The debug console's registry, log view and panel state. The window draws the panel from these
// (an overlay); headless they are all there is.

#include "platform/debug_console.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/log.h"

namespace DebugConsole {

namespace {

// One container and what the panel last read from it. The container is not owned, so it has to be
// removed before it is destroyed.
struct Registered {
    OptionContainer* Container = nullptr;
    SubscriptionId Subscription = 0;
    std::map<std::string, std::string, std::less<>> Shown;  // property name -> value as last read
};

// The state behind every function here, created on first use.
struct ConsoleState {
    std::vector<Registered> containers;
    std::string entryCode;
    bool visible = false;
    bool awaitingCode = false;
    Event<bool> visibilityChanged;
};

ConsoleState& State() {
    static ConsoleState state;
    return state;
}

// Clearing first drops the text of properties that are gone or have no getter, so nothing old
// stays on show.
void ReadAll(Registered& entry) {
    entry.Shown.clear();
    for (const OptionProperty& property : entry.Container->Properties()) {
        if (property.Get)
            entry.Shown[property.Name] = property.Get();
    }
}

// Runs when a container announces a change. It re-reads just the named property, matched by Name
// and not by DisplayName; an unknown name changes nothing.
void Refresh(OptionContainer* container, const std::string& name) {
    for (Registered& entry : State().containers) {
        if (entry.Container != container)
            continue;
        for (const OptionProperty& property : container->Properties()) {
            if (property.Name == name && property.Get)
                entry.Shown[name] = property.Get();
        }
    }
}

std::string LabelOf(const std::string& name, const std::string& displayName) {
    return displayName.empty() ? name : displayName;
}

void SetVisible(bool visible) {
    ConsoleState& state = State();
    if (state.visible == visible)
        return;
    // The flag is stored before the event goes out, so a listener that calls IsPanelVisible gets
    // the new value. Showing a visible panel again raises no event.
    state.visible = visible;
    state.visibilityChanged.Invoke(visible);
}

}  // namespace

const char* ToString(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

void AddOptionContainer(OptionContainer& container) {
    ConsoleState& state = State();
    for (const Registered& entry : state.containers) {
        // A second registration is ignored; otherwise the options would be listed twice and the
        // change event subscribed twice.
        if (entry.Container == &container)
            return;
    }
    Registered entry;
    entry.Container = &container;
    // The handler keeps the container's address, not that of the Registered entry, because entries
    // move when the vector grows or erases.
    OptionContainer* pointer = &container;
    entry.Subscription = container.InterfacePropertyChangedEventHandler.Subscribe(
        [pointer](const std::string& name) { Refresh(pointer, name); });
    ReadAll(entry);
    state.containers.push_back(std::move(entry));
}

void RemoveOptionContainer(OptionContainer& container) {
    auto& containers = State().containers;
    for (auto it = containers.begin(); it != containers.end(); ++it) {
        if (it->Container == &container) {
            // The subscription id lives in the entry, so it has to be used before the entry is
            // erased.
            container.InterfacePropertyChangedEventHandler.Unsubscribe(it->Subscription);
            containers.erase(it);
            return;
        }
    }
}

// Builds a flat list from all containers and sorts it. Categories keep the order in which they are
// first met, with a container's actions visited before its properties.
std::vector<OptionView> Options() {
    std::vector<OptionView> views;
    std::vector<std::string> categories;
    auto note = [&](const std::string& category) {
        if (std::find(categories.begin(), categories.end(), category) == categories.end())
            categories.push_back(category);
    };
    for (Registered& entry : State().containers) {
        for (const OptionAction& action : entry.Container->Actions()) {
            note(action.Category);
            views.push_back({action.Category, action.Name, LabelOf(action.Name, action.DisplayName),
                             action.Sort, true, true, ""});
        }
        for (const OptionProperty& property : entry.Container->Properties()) {
            note(property.Category);
            const auto shown = entry.Shown.find(property.Name);
            // The value comes from the stored text, not from a fresh call of Get. A property
            // without a setter is marked read-only by the `!property.Set` flag.
            views.push_back({property.Category, property.Name,
                             LabelOf(property.Name, property.DisplayName), property.Sort, false,
                             !property.Set, shown != entry.Shown.end() ? shown->second : ""});
        }
    }
    // The rank is the category's index in first-met order: if "Cheats" was met before "Ads", it
    // ranks 0 and "Ads" 1, whatever the alphabet says.
    auto rank = [&](const std::string& category) {
        return std::find(categories.begin(), categories.end(), category) - categories.begin();
    };
    // Category comes first, then Sort, then Label. The stable sort leaves full ties in the order
    // of registration.
    std::stable_sort(views.begin(), views.end(), [&](const OptionView& a, const OptionView& b) {
        if (rank(a.Category) != rank(b.Category))
            return rank(a.Category) < rank(b.Category);
        if (a.Sort != b.Sort)
            return a.Sort < b.Sort;
        return a.Label < b.Label;
    });
    return views;
}

bool InvokeAction(std::string_view name) {
    for (Registered& entry : State().containers) {
        for (OptionAction& action : entry.Container->Actions()) {
            // An action with no Invoke is passed over, so a later one of the same name can still
            // run.
            if ((action.Name == name || action.DisplayName == name) && action.Invoke) {
                action.Invoke();
                return true;
            }
        }
    }
    Log::Error("DebugConsole: no action \"" + std::string(name) + "\"");
    return false;
}

// The first property whose Name or DisplayName matches decides the result: if it is read-only or
// its setter refuses the value, no later container is tried.
bool SetProperty(std::string_view name, std::string_view value) {
    for (Registered& entry : State().containers) {
        for (OptionProperty& property : entry.Container->Properties()) {
            if (property.Name != name && property.DisplayName != name)
                continue;
            if (!property.Set) {
                Log::Error("DebugConsole: the property \"" + std::string(name) + "\" is read-only");
                return false;
            }
            if (!property.Set(value))
                return false;
            // The text is read back through Get instead of storing `value`, so the panel shows the
            // property's own form of it. A refused value never gets here and leaves the old text.
            if (property.Get)
                entry.Shown[property.Name] = property.Get();
            return true;
        }
    }
    Log::Error("DebugConsole: no property \"" + std::string(name) + "\"");
    return false;
}

// Gives the text as last read. No value means no such property, while an empty string can also
// mean a property that has no getter.
std::optional<std::string> PropertyValue(std::string_view name) {
    for (Registered& entry : State().containers) {
        for (const OptionProperty& property : entry.Container->Properties()) {
            if (property.Name == name || property.DisplayName == name) {
                const auto shown = entry.Shown.find(property.Name);
                return shown != entry.Shown.end() ? shown->second : std::string();
            }
        }
    }
    return std::nullopt;
}

std::vector<ConsoleEntry> LogEntries() {
    std::vector<ConsoleEntry> entries;
    for (const LogEntry& line : Log::Entries()) {
        LogType type = LogType::Log;
        if (line.Level == LogLevel::Warning)
            type = LogType::Warning;
        else if (line.Level == LogLevel::Error)
            type = LogType::Error;
        // Only neighbouring equal lines are merged: A, A, B, A becomes A with count 2, B with 1
        // and A with 1. Type and text must both match.
        if (!entries.empty() && entries.back().Type == type &&
            entries.back().Message == line.Text) {
            ++entries.back().Count;
            continue;
        }
        entries.push_back({type, line.Text, 1, ""});
    }
    return entries;
}

void SetEntryCode(std::string_view code) {
    State().entryCode = std::string(code);
}

void ShowPanel(bool requireEntryCode) {
    ConsoleState& state = State();
    // With no entry code set there is nothing to ask for, so the panel opens unlocked even when a
    // code is required.
    state.awaitingCode = requireEntryCode && !state.entryCode.empty();
    // The panel shows every value as it is now; later changes come through the notifications.
    for (Registered& entry : state.containers)
        ReadAll(entry);
    SetVisible(true);
}

void HidePanel() {
    // A pending question is dropped with the panel; the next ShowPanel decides anew whether to
    // ask.
    State().awaitingCode = false;
    SetVisible(false);
}

bool IsPanelVisible() {
    return State().visible;
}

bool IsAwaitingEntryCode() {
    return State().visible && State().awaitingCode;
}

// Returns true when no code is awaited, whatever was passed. A wrong code leaves the panel
// waiting, so another try is possible.
bool SubmitEntryCode(std::string_view code) {
    ConsoleState& state = State();
    if (!state.awaitingCode)
        return true;
    if (code != state.entryCode) {
        Log::Warning("DebugConsole: wrong entry code");
        return false;
    }
    state.awaitingCode = false;
    return true;
}

Event<bool>& OnPanelVisibilityChanged() {
    return State().visibilityChanged;
}

void Reset() {
    ConsoleState& state = State();
    // Registered containers must still be alive here, since each one is told to drop its
    // subscription before the list that holds the ids is cleared.
    for (Registered& entry : state.containers)
        entry.Container->InterfacePropertyChangedEventHandler.Unsubscribe(entry.Subscription);
    state.containers.clear();
    state.entryCode.clear();
    // Set directly and not through SetVisible, so a reset of an open panel raises no visibility
    // event.
    state.visible = false;
    state.awaitingCode = false;
    state.visibilityChanged.Clear();
}

}  // namespace DebugConsole
