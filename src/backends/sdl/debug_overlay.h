#pragma once
// The debug console's panel in the window, drawn with Dear ImGui over the game's frame while the
// console is visible: the option containers' actions and properties by category, the log with
// type, message and count (the stack trace on hover), and the entry code when the console asks
// for it. While the panel is up, the pointer events it takes do not reach the game.

#include <cstdint>
#include <vector>

#include <SDL.h>

class DebugOverlay {
public:
    DebugOverlay(SDL_Window* window, void* glContext);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    bool Ready() const { return ready_; }
    // Gives the event to the panel while it is visible; true when the panel takes it.
    bool HandleEvent(const SDL_Event& event);
    // Draws the panel onto the default framebuffer, if the console is visible. True when drawn.
    bool Draw(int width, int height);

private:
    void DrawOptions();
    void DrawLog();

    bool ready_ = false;
    bool visibleLastFrame_ = false;
    char code_[64] = {};
    std::vector<std::vector<char>> edits_;  // the text fields of editable properties
};
