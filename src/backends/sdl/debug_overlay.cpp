/*
 * Builds the debug console's panel anew each frame with Dear ImGui's immediate-mode calls, reading
 * what to show from DebugConsole and handing clicks and typed text straight back to it. Between
 * frames the class keeps only whether the panel was up, the entry code being typed and one text
 * buffer per option. Events have to pass through HandleEvent before Draw, because the widgets
 * react to the input gathered there. When ImGui cannot start, ready_ stays false and both calls do
 * nothing.
 */
#include "backends/sdl/debug_overlay.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "platform/debug_console.h"
#include "platform/log.h"

DebugOverlay::DebugOverlay(SDL_Window* window, void* glContext) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written next to the game
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) ||
        !ImGui_ImplOpenGL3_Init("#version 330")) {
        Log::Warning("Debug console: the overlay cannot start; the console works without it");
        ImGui::DestroyContext();
        return;
    }
    // Set last, so the destructor shuts down the two ImGui back ends only when both have started.
    ready_ = true;
}

DebugOverlay::~DebugOverlay() {
    if (!ready_)
        return;
    // Undone in the reverse order of the constructor. The renderer part deletes GL objects, so the
    // window's GL context must still exist here.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DebugOverlay::HandleEvent(const SDL_Event& event) {
    if (!ready_ || !DebugConsole::IsPanelVisible())
        return false;
    // ImGui sees every event while the panel is up, even those the game gets as well, so its idea
    // of the pointer and keys stays current. Who owns the event is then read from the capture
    // flags.
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        // Quit and window events are never claimed, so closing and resizing work with the panel
        // open.
        default:
            return false;
    }
}

bool DebugOverlay::Draw(int width, int height) {
    if (!ready_)
        return false;
    const bool visible = DebugConsole::IsPanelVisible();
    if (!visible) {
        // Forgetting this makes the next showing put the panel back at its starting place and
        // size.
        visibleLastFrame_ = false;
        return false;
    }
    // The two back ends go first: ImGui::NewFrame works from the display size, time and input they
    // supply.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // Sized for a phone held upright: the panel covers most of the screen, its text scaled so a
    // 540 x 960 window stays readable.
    ImGui::GetIO().FontGlobalScale = std::max(1.0f, static_cast<float>(width) / 360.0f);
    // With margins of 3% at the sides and 10% above and below, the panel is centred. In a 540 x
    // 960 window it is 507.6 x 768 at (16.2, 96), with text scaled by 540 / 360 = 1.5.
    const ImVec2 size(static_cast<float>(width) * 0.94f, static_cast<float>(height) * 0.8f);
    // Forced on the first visible frame only; after that the player can drag and resize the panel
    // without it snapping back.
    ImGui::SetNextWindowPos(
        ImVec2(static_cast<float>(width) * 0.03f, static_cast<float>(height) * 0.1f),
        visibleLastFrame_ ? ImGuiCond_Once : ImGuiCond_Always);
    ImGui::SetNextWindowSize(size, visibleLastFrame_ ? ImGuiCond_Once : ImGuiCond_Always);
    visibleLastFrame_ = true;
    bool open = true;
    if (ImGui::Begin("Debug Console", &open, ImGuiWindowFlags_NoCollapse)) {
        // While the console asks for its code the tabs are not built at all, so neither options
        // nor log can be reached.
        if (DebugConsole::IsAwaitingEntryCode()) {
            ImGui::TextUnformatted("Entry code");
            ImGui::InputText("##code", code_, sizeof code_, ImGuiInputTextFlags_Password);
            if (ImGui::Button("Enter")) {
                DebugConsole::SubmitEntryCode(code_);
                // Emptied after each attempt, accepted or not, so the next one starts with a blank
                // field.
                std::memset(code_, 0, sizeof code_);
            }
        } else if (ImGui::BeginTabBar("tabs")) {
            if (ImGui::BeginTabItem("Options")) {
                DrawOptions();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("Log")) {
                DrawLog();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    // ImGui wants End after every Begin, even one that returned false; the tab calls above are
    // ended only when their Begin returned true.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // Acted on after rendering, so the ImGui frame in progress is complete before the panel goes
    // away.
    if (!open)
        DebugConsole::HidePanel();
    return true;
}

void DebugOverlay::DrawOptions() {
    const std::vector<DebugConsole::OptionView> options = DebugConsole::Options();
    // Buffers belong to options by index and only ever grow in number. Each holds 63 characters
    // and the terminator.
    if (edits_.size() < options.size())
        edits_.resize(options.size(), std::vector<char>(64, '\0'));
    std::string category;
    bool shown = true;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const DebugConsole::OptionView& option = options[i];
        // A header starts whenever the category differs from the option before, so A, A, B gives
        // two headers; options of one category need to be adjacent. The test for i == 0 gives a
        // header even to a first option with an empty category.
        if (i == 0 || option.Category != category) {
            category = option.Category;
            shown = ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
        }
        if (!shown)
            continue;
        // The "##edit" and "Set" widgets have the same names for each option; the index keeps
        // their ImGui identities apart.
        ImGui::PushID(static_cast<int>(i));
        if (option.IsAction) {
            if (ImGui::Button(option.Label.c_str(), ImVec2(-1, 0)))
                DebugConsole::InvokeAction(option.Name);
        } else if (option.ReadOnly) {
            ImGui::Text("%s: %s", option.Label.c_str(), option.Value.c_str());
        } else {
            std::vector<char>& edit = edits_[i];
            ImGui::Text("%s: %s", option.Label.c_str(), option.Value.c_str());
            ImGui::InputText("##edit", edit.data(), edit.size(), ImGuiInputTextFlags_CharsDecimal);
            ImGui::SameLine();
            if (ImGui::Button("Set")) {
                // The value goes over as text. The line above shows the result on the next frame,
                // when the options are fetched again.
                DebugConsole::SetProperty(option.Name, edit.data());
                std::fill(edit.begin(), edit.end(), '\0');
            }
        }
        ImGui::PopID();
    }
}

void DebugOverlay::DrawLog() {
    const std::vector<DebugConsole::ConsoleEntry> entries = DebugConsole::LogEntries();
    // False means the table is clipped away, and then EndTable must not be called.
    if (!ImGui::BeginTable("log", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY))
        return;
    ImGui::TableSetupColumn("Type", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("Message");
    ImGui::TableSetupColumn("Count", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableHeadersRow();
    for (const DebugConsole::ConsoleEntry& entry : entries) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // Grey for plain entries, yellow for warnings, red for every other type.
        const ImVec4 colour = entry.Type == DebugConsole::LogType::Log ? ImVec4(0.8f, 0.8f, 0.8f, 1)
                              : entry.Type == DebugConsole::LogType::Warning
                                  ? ImVec4(1, 0.8f, 0.3f, 1)
                                  : ImVec4(1, 0.4f, 0.35f, 1);
        ImGui::TextColored(colour, "%s", DebugConsole::ToString(entry.Type));
        ImGui::TableNextColumn();
        // Passed as an argument, not as the format, so a percent sign in a message is printed as
        // it is. The hover test below refers to the last item drawn and must directly follow this
        // one.
        ImGui::TextWrapped("%s", entry.Message.c_str());
        if (!entry.StackTrace.empty() && ImGui::IsItemHovered())
            ImGui::SetTooltip("%s", entry.StackTrace.c_str());
        ImGui::TableNextColumn();
        ImGui::Text("%d", entry.Count);
    }
    ImGui::EndTable();
}
