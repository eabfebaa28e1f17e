#pragma once
// Files in which the engine keeps what it made at one start (painted atlases, synthesised sounds)
// so that a later start reads them instead of making them again. A file holds one thing under a
// key made of everything it is made from: the input, its dimensions and the build of the code
// that makes it. A file whose kind, key, size or checksum does not match is ignored and made
// again. The layout is this machine's byte order: the files are a cache of the data folder, never
// shipped.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cache {

// 64-bit FNV-1a over bytes, continuing from `hash`.
std::uint64_t HashBytes(const void* data, std::size_t size,
                        std::uint64_t hash = 0xcbf29ce484222325ull);
inline std::uint64_t HashText(std::string_view text, std::uint64_t hash = 0xcbf29ce484222325ull) {
    return HashBytes(text.data(), text.size(), hash);
}

// A checksum of a byte stream, the same however the stream is cut into pieces; a few times faster
// than FNV-1a, which would take milliseconds over an atlas.
class CacheChecksum {
public:
    void Add(const std::uint8_t* data, std::size_t size);
    std::uint64_t Value() const;

private:
    void Mix(const std::uint8_t* block);

    std::uint64_t lanes_[4] = {0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull,
                               0x27d4eb2f165667c5ull};
    std::uint8_t block_[32] = {};
    std::size_t pending_ = 0;
    std::uint64_t total_ = 0;
};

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

// Reads a cache file written by CacheWriter, straight into the caller's buffers. Every read fails
// (and Ok() turns false) once the bytes run out; what was read counts only once Finish() found
// the whole file read and its checksum right.
class CacheReader {
public:
    // The file after its header, or nullopt when it is missing or of another kind or key.
    static std::optional<CacheReader> Open(std::string_view path, std::string_view kind,
                                           std::uint64_t key);
    std::uint32_t U32();
    float F32();
    std::string Text();
    bool Bytes(std::uint8_t* out, std::size_t size);  // `size` bytes into `out`
    bool Ok() const { return ok_; }                   // every read so far found its bytes
    std::size_t Left() const { return left_; }        // bytes not read yet (before the checksum)
    bool Finish();  // nothing is left unread and the checksum matches

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    explicit CacheReader(std::FILE* file) : file_(file) {}

    std::unique_ptr<std::FILE, Closer> file_;
    std::size_t left_ = 0;  // bytes before the checksum
    bool ok_ = true;
    CacheChecksum sum_;
};

}  // namespace cache
