#pragma once
// Pictures written as PNG files (screenshots), atomically like every file the game writes.

#include <cstdint>
#include <string>
#include <vector>

namespace render {

// Writes `rgba` (width * height * 4 bytes, top row first) to `path`; false with the reason in
// `error` when the picture is empty or the file cannot be written.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string& error);

}  // namespace render
