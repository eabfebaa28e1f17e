#pragma once
// The in-game debug console: a registry of option containers whose actions (parameterless
// operations, shown as buttons) and properties (values, editable when they can be set) it lists
// by category, sort priority and name; a view of the log with each entry's type, message, repeat
// count and stack trace; and its own panel, which can ask for an entry code first. In the window
// the panel is an overlay; headless, the registry, its actions and the panel's visibility work all
// the same and the automation reaches the actions by name.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.h"

namespace DebugConsole {

// One action of a container.
struct OptionAction {
    std::string Name;         // the member's name ("SaveLogs")
    std::string Category;     // the group it is shown under
    std::string DisplayName;  // shown instead of Name when not empty
    int Sort = 0;             // lower first within a category
    std::function<void()> Invoke;
};

// One property of a container. A property without Set is read-only.
struct OptionProperty {
    std::string Name;
    std::string Category;
    std::string DisplayName;
    int Sort = 0;
    std::function<std::string()> Get;
    // Takes the new value as text; false (and the reason logged by the container) when refused.
    std::function<bool(std::string_view)> Set;
    double Increment = 1;                    // the step of a numeric field
    std::optional<double> Minimum, Maximum;  // the range of a numeric field, when limited
};

// What a container offers. It tells the console of a changed property through
// InterfacePropertyChangedEventHandler.
class OptionContainer {
public:
    virtual ~OptionContainer() = default;
    virtual std::vector<OptionAction> Actions() = 0;
    virtual std::vector<OptionProperty> Properties() = 0;
    // Raised by the container with the property's name after its value changed.
    Event<std::string> InterfacePropertyChangedEventHandler;
};

// One entry as the console shows it: a value of a property, or an action.
struct OptionView {
    std::string Category;
    std::string Name;
    std::string Label;  // the display name, else the name
    int Sort = 0;
    bool IsAction = false;
    bool ReadOnly = true;  // properties only
    std::string Value;     // the property's value as last read (refreshed on a change notification)
};

// The log types a console entry can have.
enum class LogType { Error, Assert, Warning, Log, Exception };
const char* ToString(LogType type);  // "Error", "Assert", "Warning", "Log", "Exception"

// One entry of the console's log: repeats of the same line in a row count as one entry.
struct ConsoleEntry {
    LogType Type = LogType::Log;
    std::string Message;
    int Count = 1;
    std::string StackTrace;  // empty where none was recorded
};

// Adds a container to the registry (a container already there is not added twice). The console
// keeps a pointer: remove the container before it is destroyed.
void AddOptionContainer(OptionContainer& container);
void RemoveOptionContainer(OptionContainer& container);
// Every registered entry (property values as read when the container was added, when the panel
// was last shown or when the container reported the change), ordered by category (in the order the
// categories first appear), then sort priority, then label.
std::vector<OptionView> Options();
// Runs the action called `name` (its name or its display name); false (logged) when there is none.
bool InvokeAction(std::string_view name);
// Sets the property called `name` from text; false (logged) when there is none, it is read-only
// or the container refused the value.
bool SetProperty(std::string_view name, std::string_view value);
// The shown value of the property called `name`; nullopt when there is none.
std::optional<std::string> PropertyValue(std::string_view name);

// The log as the console shows it, oldest first.
std::vector<ConsoleEntry> LogEntries();

// The entry code the panel asks for when a caller requires it; empty: none.
void SetEntryCode(std::string_view code);
// Shows the panel. With `requireEntryCode` and an entry code configured, the panel first asks for
// the code and shows the options only once SubmitEntryCode got it right.
void ShowPanel(bool requireEntryCode = false);
void HidePanel();
bool IsPanelVisible();
// Whether the panel waits for its entry code.
bool IsAwaitingEntryCode();
// Checks a typed code: true (and the options shown) when it is the configured one.
bool SubmitEntryCode(std::string_view code);
// Raised with true when the panel becomes visible and with false when it is hidden.
Event<bool>& OnPanelVisibilityChanged();

// Forgets every container, the code and the panel state (a new run, tests).
void Reset();

}  // namespace DebugConsole
