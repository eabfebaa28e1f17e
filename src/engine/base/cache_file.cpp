// The cache files of the data folder.

#include "engine/base/cache_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/log.h"
#include "platform/storage.h"

namespace cache {
namespace {

// Stores data in files that are recognised by kind and key and end in a checksum. The writer
// gathers everything in memory, and Save appends the checksum. Open accepts only a matching
// header; the caller then reads the fields in the order they were written and must end with
// Finish, which alone tells whether the contents are whole. A failed read makes all later ones
// fail, so one check can cover several fields. Numbers keep the machine's byte order.
constexpr char kMagic[4] = {'B', 'L', 'A', 'C'};
// A change to the header or the checksum needs another number here, so that Open refuses files
// laid out the old way.
constexpr std::uint32_t kFormat = 2;

}  // namespace

// The result does not depend on how the bytes are divided among calls: the writer adds them all at
// once, the reader field by field. After two calls of 20 bytes, 12 of the second complete a block
// of 32 and 8 stay pending.
void CacheChecksum::Add(const std::uint8_t* data, std::size_t size) {
    total_ += size;
    if (pending_ > 0) {
        const std::size_t take = std::min(size, sizeof(block_) - pending_);
        std::memcpy(block_ + pending_, data, take);
        pending_ += take;
        data += take;
        size -= take;
        // The block is still not full. Going on would reach the copy at the end, which overwrites
        // its start.
        if (pending_ < sizeof(block_))
            return;
        Mix(block_);
        pending_ = 0;
    }
    for (; size >= sizeof(block_); data += sizeof(block_), size -= sizeof(block_))
        Mix(data);
    std::memcpy(block_, data, size);
    pending_ = size;
}

// Four independent lanes, so that the multiplications of a block overlap.
void CacheChecksum::Mix(const std::uint8_t* block) {
    for (int lane = 0; lane < 4; ++lane) {
        std::uint64_t word;
        std::memcpy(&word, block + lane * 8, 8);
        lanes_[lane] = (lanes_[lane] ^ word) * 0x100000001b3ull;
        // A multiplication carries changes only towards the higher bits; this brings some of them
        // back down.
        lanes_[lane] ^= lanes_[lane] >> 29;
    }
}

std::uint64_t CacheChecksum::Value() const {
    // The leftover bytes are hashed from a start derived from the total length, so the length
    // counts too. Nothing stored changes, and more data may be added afterwards.
    std::uint64_t hash = HashBytes(block_, pending_, total_ * 0x9e3779b97f4a7c15ull);
    for (std::uint64_t lane : lanes_)
        hash = (hash ^ lane) * 0x100000001b3ull;
    return hash;
}

// Takes the hash so far as its start, so hashing two pieces in a row equals hashing them joined.
std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t hash) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

// Open reads these header fields back in the same order, the key as its low half and then its high
// half.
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

// The length comes first because the text has no terminator, and it tells the reader how much to
// take.
void CacheWriter::Text(std::string_view text) {
    U32(static_cast<std::uint32_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void CacheWriter::Bytes(const std::uint8_t* data, std::size_t size) {
    bytes_.insert(bytes_.end(), data, data + size);
}

bool CacheWriter::Save(std::string_view path, std::string& error) {
    CacheChecksum sum;
    sum.Add(bytes_.data(), bytes_.size());
    const std::uint64_t value = sum.Value();
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof(value));
    const StorageResult result = Storage::WriteAllBytes(path, bytes_);
    // The checksum is taken off again whether or not the write worked, so the writer can go on
    // adding fields or save once more.
    bytes_.resize(bytes_.size() - sizeof(value));
    if (!result)
        error = result.Error;
    return result.Ok;
}

std::optional<CacheReader> CacheReader::Open(std::string_view path, std::string_view kind,
                                             std::uint64_t key) {
    // Only a regular file within the bound is read; it is opened without blocking, so a pipe in
    // its place is refused at once instead of hanging the start.
    const std::string full = Storage::ResolvePath(path);
    const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // A file that cannot be opened is not logged, as it is simply missing before the first save.
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    // The check is made on the open descriptor, so it describes the very file that is read
    // afterwards, even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::uintmax_t>(info.st_size) > FileLimits::CacheFile) {
        ::close(fd);
        Log::Info("The cache file '" + full + "' is not a regular file of at most " +
                  std::to_string(FileLimits::CacheFile) + " bytes; it is made again");
        return std::nullopt;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return std::nullopt;
    }
    // The reader takes over the stream here, so the returns below do not close it themselves.
    CacheReader reader(file);
    if (std::fseek(file, 0, SEEK_END) != 0)
        return std::nullopt;
    const long size = std::ftell(file);
    if (size < static_cast<long>(sizeof(kMagic) + sizeof(std::uint64_t)) ||
        std::fseek(file, 0, SEEK_SET) != 0) {
        return std::nullopt;
    }
    // The checksum at the end is left out of the count, so no field can run into it: a file of 100
    // bytes leaves 92.
    reader.left_ = static_cast<std::size_t>(size) - sizeof(std::uint64_t);
    char magic[sizeof(kMagic)];
    // Read through Bytes so that the magic enters the checksum, as it did when written.
    if (!reader.Bytes(reinterpret_cast<std::uint8_t*>(magic), sizeof(magic)) ||
        std::memcmp(magic, kMagic, sizeof(kMagic)) != 0) {
        return std::nullopt;
    }
    const std::uint32_t format = reader.U32();
    const std::string storedKind = reader.Text();
    // Held in 64 bits although 32 are read, because the high half is shifted by 32 below.
    const std::uint64_t low = reader.U32();
    const std::uint64_t high = reader.U32();
    if (!reader.Ok() || format != kFormat || storedKind != kind || (low | (high << 32)) != key)
        return std::nullopt;
    return reader;
}

bool CacheReader::Bytes(std::uint8_t* out, std::size_t size) {
    if (!ok_ || left_ < size || std::fread(out, 1, size, file_.get()) != size) {
        ok_ = false;
        return false;
    }
    left_ -= size;
    sum_.Add(out, size);
    return true;
}

std::uint32_t CacheReader::U32() {
    // Stays 0 when the read fails, so callers must ask Ok before they rely on a 0.
    std::uint32_t value = 0;
    std::uint8_t bytes[sizeof(value)];
    if (Bytes(bytes, sizeof(bytes)))
        std::memcpy(&value, bytes, sizeof(value));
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
    // The length is compared with the bytes left before the string is allocated, so a damaged one
    // cannot claim gigabytes.
    if (!ok_ || size > left_) {
        ok_ = false;
        return {};
    }
    std::string text(size, '\0');
    Bytes(reinterpret_cast<std::uint8_t*>(text.data()), size);
    return ok_ ? text : std::string();
}

bool CacheReader::Finish() {
    // Bytes left over mean that the caller read another layout than the one written.
    if (!ok_ || left_ != 0)
        return false;
    std::uint64_t stored = 0;
    // Read directly, since Bytes would refuse it with nothing left and would add the stored
    // checksum to the sum it is compared with.
    ok_ = std::fread(&stored, 1, sizeof(stored), file_.get()) == sizeof(stored) &&
          stored == sum_.Value();
    return ok_;
}

}  // namespace cache
