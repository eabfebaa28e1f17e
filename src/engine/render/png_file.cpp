/*
 * Checks a raw picture, encodes it to PNG in memory and hands the finished bytes to Storage in one
 * write, so an encoding failure leaves the target file untouched.
 */
#include "engine/render/png_file.h"

#include <stb_image_write.h>

#include "platform/storage.h"

namespace render {

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
              std::string& error) {
    // Widening before multiplying keeps large pictures from overflowing int; a 3 x 2 picture needs
    // 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "there is no picture to write";
        return false;
    }
    std::vector<std::uint8_t> encoded;
    // Captures nothing, so it converts to a plain C callback; the vector arrives through
    // `context`.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &encoded, width, height, 4, rgba.data(), width * 4)) {
        error = "the picture could not be encoded as PNG";
        return false;
    }
    const StorageResult result = Storage::WriteAllBytes(path, encoded);
    if (!result) {
        error = "cannot write " + path + ": " + result.Error;
        return false;
    }
    return true;
}

}  // namespace render
