#pragma once
// Files in which the renderer keeps atlases it painted (the sprite and the font atlas), so that a
// later start reads them instead of painting them again. A file holds one atlas under a key made
// of everything the atlas is painted from: the input (the sprite sheet's text, the font file), the
// atlas' dimensions and the build of the code that paints it. A file whose key, size or checksum
// does not match is ignored and painted over. The layout is this machine's byte order: the files
// are a cache of the data folder, never shipped.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// When these parts of the sprite atlas' painter were compiled: a rebuilt painter may paint
// differently, so the atlases it cached are painted again.
const char* SpritePaintCompiled();  // sprite_paint.cpp
const char* SpriteSheetCompiled();  // sprite_sheet.cpp

// 64-bit FNV-1a over bytes, continuing from `hash`.
std::uint64_t HashBytes(const void* data, std::size_t size,
                        std::uint64_t hash = 0xcbf29ce484222325ull);
inline std::uint64_t HashText(std::string_view text, std::uint64_t hash = 0xcbf29ce484222325ull) {
    return HashBytes(text.data(), text.size(), hash);
}

// Builds the bytes of a cache file: a header (kind, key), the fields in order, a checksum.
class CacheWriter {
public:
    CacheWriter(std::string_view kind, std::uint64_t key);
    void U32(std::uint32_t value);
    void F32(float value);
    void Text(std::string_view text);
    void Bytes(const std::uint8_t* data, std::size_t size);
    // Writes the file (through Storage: atomically, its folder made if missing); false, with the
    // reason in `error`, when that fails.
    bool Save(std::string_view path, std::string& error);

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads a cache file written by CacheWriter; every read fails (and Ok() turns false) once the
// bytes run out.
class CacheReader {
public:
    // The file's fields, or nullopt when it is missing, of another kind or key, or damaged.
    static std::optional<CacheReader> Open(std::string_view path, std::string_view kind,
                                           std::uint64_t key);
    std::uint32_t U32();
    float F32();
    std::string Text();
    // Copies `size` bytes into `out`.
    bool Bytes(std::uint8_t* out, std::size_t size);
    // Every read so far found its bytes, and nothing is left over when `atEnd`.
    bool Ok(bool atEnd = false) const { return ok_ && (!atEnd || at_ == end_); }

private:
    explicit CacheReader(std::vector<std::uint8_t> bytes, std::size_t start, std::size_t end);
    const std::uint8_t* Take(std::size_t size);

    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    bool ok_ = true;
};

}  // namespace render
