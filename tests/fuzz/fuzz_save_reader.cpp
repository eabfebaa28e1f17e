// Arbitrary bytes as a save file. The reader must reject or accept without crashing, leaking or
// reading out of bounds; whatever it accepts must write out and read back to the same record.

#include "game/save/SaveData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Nrbf::Result<SaveData> record = SaveData::Deserialize(std::span(data, size));
    if (!record) {
        if (record.Error.empty())
            std::abort();  // a rejection always says why
        return 0;
    }
    const auto bytes = record.Value->Serialize();
    if (!bytes)
        std::abort();
    const Nrbf::Result<SaveData> again = SaveData::Deserialize(*bytes.Value);
    if (!again || !(*again.Value == *record.Value))
        std::abort();
    return 0;
}
