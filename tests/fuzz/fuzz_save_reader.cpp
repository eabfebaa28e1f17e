// Arbitrary bytes as a save file. The reader must reject or accept without crashing, leaking or
// reading out of bounds; whatever it accepts must write out and read back to the same record, and
// once clamped to the game's range still write out and read back.

#include "game/save/SaveData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

// The record written out and read back; aborts when either step fails or changes it.
void ExpectRoundTrip(const SaveData& record) {
    const auto bytes = record.Serialize();
    if (!bytes)
        std::abort();
    const Nrbf::Result<SaveData> again = SaveData::Deserialize(*bytes.Value);
    if (!again || !(*again.Value == record))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Nrbf::Result<SaveData> record = SaveData::Deserialize(std::span(data, size));
    if (!record) {
        if (record.Error.empty())
            std::abort();  // a rejection always says why
        return 0;
    }
    // A decoded Single may be NaN or infinite, which no record may be saved with; clamping
    // brings it into range.
    if (record.Value->Serialize())
        ExpectRoundTrip(*record.Value);
    record.Value->ClampToGameRange();
    ExpectRoundTrip(*record.Value);
    if (!record.Value->ClampToGameRange().empty())
        std::abort();  // clamping twice changes nothing
    return 0;
}
