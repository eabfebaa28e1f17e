/*
 * Packs values into a flat byte buffer and reads them back in the same order. CacheWriter opens
 * the buffer with a magic, a format, a kind and a key, and Save adds a checksum at the end;
 * CacheReader::Open checks all of these and returns no reader on a mismatch. Fields carry no tags,
 * so reads must mirror the writes call for call. Numbers are stored in the machine's own byte
 * order.
 */
#include "engine/render/atlas_cache.h"

#include <cstring>
#include <utility>

#include "platform/storage.h"

namespace render {
namespace {

constexpr char kMagic[4] = {'B', 'L', 'A', 'C'};
constexpr std::uint32_t kFormat = 1;

// A checksum of the file's body, eight bytes at a time (FNV-1a would take milliseconds over an
// atlas; this takes a fraction of one).
std::uint64_t Checksum(const std::uint8_t* data, std::size_t size) {
    std::uint64_t hash = 0x9e3779b97f4a7c15ull ^ size;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        hash = (hash ^ word) * 0x100000001b3ull;
        // Multiplying carries differences only towards the higher bits; this folds them back into
        // the lower ones before the next word.
        hash ^= hash >> 29;
    }
    for (; i < size; ++i)
        hash = (hash ^ data[i]) * 0x100000001b3ull;
    return hash;
}

}  // namespace

// Passing an earlier result as `hash` continues it, so hashing two parts in turn equals hashing
// them joined.
std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t hash) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

CacheWriter::CacheWriter(std::string_view kind, std::uint64_t key) {
    bytes_.resize(sizeof(kMagic));
    std::memcpy(bytes_.data(), kMagic, sizeof(kMagic));
    U32(kFormat);
    Text(kind);
    U32(static_cast<std::uint32_t>(key));
    U32(static_cast<std::uint32_t>(key >> 32));
}

void CacheWriter::U32(std::uint32_t value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof(value));
}

void CacheWriter::F32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    U32(bits);
}

void CacheWriter::Text(std::string_view text) {
    U32(static_cast<std::uint32_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

// Unlike Text, this stores no size, so the reader must already know how much to ask for.
void CacheWriter::Bytes(const std::uint8_t* data, std::size_t size) {
    bytes_.insert(bytes_.end(), data, data + size);
}

bool CacheWriter::Save(std::string_view path, std::string& error) {
    const std::uint64_t sum = Checksum(bytes_.data(), bytes_.size());
    // The checksum goes on a copy, so bytes_ stays the body alone and the writer can be extended
    // and saved again.
    std::vector<std::uint8_t> file = bytes_;
    const auto* p = reinterpret_cast<const std::uint8_t*>(&sum);
    file.insert(file.end(), p, p + sizeof(sum));
    const StorageResult result = Storage::WriteAllBytes(path, file);
    if (!result)
        error = result.Error;
    return result.Ok;
}

CacheReader::CacheReader(std::vector<std::uint8_t> bytes, std::size_t start, std::size_t end)
    : bytes_(std::move(bytes)), at_(start), end_(end) {}

std::optional<CacheReader> CacheReader::Open(std::string_view path, std::string_view kind,
                                             std::uint64_t key) {
    std::optional<std::vector<std::uint8_t>> bytes = Storage::ReadAllBytes(path);
    // Below 12 bytes there is no room for magic and checksum, and the subtraction that follows
    // could wrap.
    if (!bytes || bytes->size() < sizeof(kMagic) + sizeof(std::uint64_t))
        return std::nullopt;
    const std::size_t body = bytes->size() - sizeof(std::uint64_t);
    std::uint64_t sum;
    std::memcpy(&sum, bytes->data() + body, sizeof(sum));
    if (sum != Checksum(bytes->data(), body) || std::memcmp(bytes->data(), kMagic, 4) != 0)
        return std::nullopt;
    // Reading starts after the magic and ends before the checksum, so later reads cannot take the
    // checksum for data.
    CacheReader reader(std::move(*bytes), sizeof(kMagic), body);
    const std::uint32_t format = reader.U32();
    const std::string storedKind = reader.Text();
    const std::uint64_t low = reader.U32();
    const std::uint64_t high = reader.U32();
    // Failed reads give zeros and empty strings, so Ok is asked before the values are compared.
    if (!reader.Ok() || format != kFormat || storedKind != kind || (low | (high << 32)) != key)
        return std::nullopt;
    return reader;
}

const std::uint8_t* CacheReader::Take(std::size_t size) {
    // Comparing with the space left avoids an overflow in at_ + size. A failure sticks, so a
    // caller can make a run of reads and check once at the end.
    if (!ok_ || end_ - at_ < size) {
        ok_ = false;
        return nullptr;
    }
    const std::uint8_t* p = bytes_.data() + at_;
    at_ += size;
    return p;
}

std::uint32_t CacheReader::U32() {
    std::uint32_t value = 0;
    if (const std::uint8_t* p = Take(sizeof(value)))
        std::memcpy(&value, p, sizeof(value));
    return value;
}

float CacheReader::F32() {
    const std::uint32_t bits = U32();
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

std::string CacheReader::Text() {
    const std::uint32_t size = U32();
    const std::uint8_t* p = Take(size);
    // A stored empty string and a failed read look the same here; only Ok tells them apart.
    return p ? std::string(reinterpret_cast<const char*>(p), size) : std::string();
}

bool CacheReader::Bytes(std::uint8_t* out, std::size_t size) {
    const std::uint8_t* p = Take(size);
    if (p)
        std::memcpy(out, p, size);
    return p != nullptr;
}

}  // namespace render
