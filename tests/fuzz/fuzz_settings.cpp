// Arbitrary bytes as the stored settings file. Reading any key and writing the settings back must
// work without crashing, whatever the file holds (the deepest nesting included).

#include "fuzz/fuzz_data_folder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzDataFolder folder;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!Storage::WriteAllText("settings.json", text))
        std::abort();
    Settings::Unload();
    for (const char* key : {"a", "MISSIONEXPIREDTIME", "volume", ""}) {
        Settings::HasKey(key);
        Settings::GetInt(key, 1);
        if (!std::isfinite(Settings::GetFloat(key, 0.5f)))
            std::abort();
        Settings::GetString(key, "x");
    }
    Settings::SetInt("written", 7);  // writes the whole file back
    if (Settings::GetInt("written") != 7)
        std::abort();
    Settings::Unload();
    if (Settings::GetInt("written") != 7)
        std::abort();  // what was read is written back readable
    Log::Clear();
    return 0;
}
