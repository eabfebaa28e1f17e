// Arbitrary bytes as a scene file and as an object template. Loading them on a fresh engine and
// running two frames must report what is wrong and go on, whatever the file holds: broken JSON,
// deep nesting, absurd transforms, unknown components, fields of the wrong kind, references to
// nowhere or to the template itself.

#include "engine/scene/engine.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/ui_system.h"
#include "fuzz/fuzz_data_folder.h"
#include "platform/scene.h"
#include "platform/storage.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

enum class Mood { Calm = 0, Angry = 1, Vip = 5 };
inline EnumNameList EnumNames(Mood) {
    return {{"Calm", 0}, {"Angry", 1}, {"Vip", 5}};
}

struct Tuning {
    float Gain = 1;
    std::string Label;
    std::vector<int> Steps;
    void Fields(FieldVisitor& f) {
        f("Gain", Gain);
        f("Label", Label);
        f("Steps", Steps);
    }
};

// A component with a field of every kind scene files can set.
class FuzzFields : public Component {
public:
    float Speed = 1;
    double Precise = 0;
    int Count = 0;
    bool Flag = false;
    std::string Text;
    Vector2 Size{0, 0};
    Vector3 Offset{0, 0, 0};
    Vector4 Edges{0, 0, 0, 0};
    Quaternion Turn = Quat::Identity;
    Color Tint = Color::White();
    Mood Kind = Mood::Calm;
    Ref<GameObject> Target;
    Ref<Transform> Point;
    Ref<FuzzFields> Other;
    std::vector<Ref<GameObject>> Targets;
    std::vector<float> Numbers;
    Tuning Settings;
    std::vector<Tuning> Levels;

    void Fields(FieldVisitor& f) override {
        f("Speed", Speed);
        f("Precise", Precise);
        f("Count", Count);
        f("Flag", Flag);
        f("Text", Text);
        f("Size", Size);
        f("Offset", Offset);
        f("Edges", Edges);
        f("Turn", Turn);
        f("Tint", Tint);
        f("Kind", Kind);
        f("Target", Target);
        f("Point", Point);
        f("Other", Other);
        f("Targets", Targets);
        f("Numbers", Numbers);
        f("Settings", Settings);
        f("Levels", Levels);
    }

protected:
    void OnUpdate() override {
        // Whatever the file said, what the loader set is a usable number.
        if (!std::isfinite(Speed) || !std::isfinite(Offset.x) || !std::isfinite(Offset.y) ||
            !std::isfinite(Offset.z))
            std::abort();
        const Vector3 at = GetTransform().Position();
        if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z))
            std::abort();
    }
};
REGISTER_COMPONENT(FuzzFields);

void WriteFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzDataFolder folder;
    static const std::filesystem::path assets = [] {
        const std::filesystem::path path = folder.Root() / "assets";
        Storage::SetAssetsFolder(path.string());
        return path;
    }();
    WriteFile(assets / "scenes" / "Fuzz.json", data, size);
    WriteFile(assets / "prefabs" / "input.json", data, size);
    {
        Engine engine;
        ui::Install(engine);
        engine.SetScreenSize(1080, 1920);
        LoadTemplate(engine.State(), "prefabs/input.json");
        SceneManager::LoadScene("Fuzz");
        engine.Frame(1.0 / 60.0);
        engine.Frame(1.0 / 60.0);
        engine.Shutdown();
    }
    Log::Clear();
    return 0;
}
