// Arbitrary bytes as the file of a JSON record. Loading must give a record (the file's or the
// defaults) without crashing, whatever the text holds: broken JSON, deep nesting, numbers out of
// every field's range, dictionaries of the wrong shape. The same bytes are also read as the
// analytics counters' record, whose counters are then counted up once more and saved.

#include "fuzz/fuzz_data_folder.h"
#include "game/core/JsonSaveData.h"
#include "game/core/SerializedDictionary.h"
#include "game/services/AnalyticsData.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// A record with a field of every kind the game's records use.
class FuzzRecord : public JsonSaveData<FuzzRecord> {
public:
    static constexpr std::string_view TypeName = "FuzzRecord";
    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"InstallTime", &FuzzRecord::InstallTime},
                          JsonField{"Launches", &FuzzRecord::Launches},
                          JsonField{"Speed", &FuzzRecord::Speed},
                          JsonField{"Enabled", &FuzzRecord::Enabled},
                          JsonField{"Steps", &FuzzRecord::Steps},
                          JsonField{"_events", &FuzzRecord::_events}};
    }
    std::string InstallTime;
    int Launches = 0;
    float Speed = 1.0f;
    bool Enabled = false;
    std::vector<float> Steps;
    CustomUtilities::SerializedDictionary<std::string, int> _events;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzDataFolder folder;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!Storage::WriteAllText(FuzzRecord::FilePath(), text))
        std::abort();
    const FuzzRecord record = FuzzRecord::Load();
    if (!std::isfinite(record.Speed))
        std::abort();
    for (float step : record.Steps) {
        if (!std::isfinite(step))
            std::abort();
    }
    if (!Storage::WriteAllText(AnalyticsData::FilePath(), text))
        std::abort();
    AnalyticsData counters = AnalyticsData::Load();
    const std::vector<std::string> keys = counters._cpeEvents.KeyData();
    for (std::size_t i = 0; i < keys.size() && i < 4; ++i)
        counters.IncreaseCPEValue(keys[i], 1);
    counters.IncreaseCPEValue("level", 1);
    Log::Clear();
    return 0;
}
