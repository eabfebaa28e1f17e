// The automation interface's view of the game's own classes.

#include "app/introspection.h"

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/audio/recording_audio.h"
#include "engine/sdk/analytics_local.h"
#include "engine/sdk/local_ads.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameStateMgr.h"
#include "game/level/Target.h"
#include "game/save/SaveField.h"
#include "game/save/SaveMgr.h"
#include "game/ui/UIController.h"
#include "platform/scene.h"

namespace {

// The name of an enumeration value as scene files spell it.
template <class E>
std::string_view NameOf(E value) {
    for (const auto& [name, number] : EnumNames(value)) {
        if (number == static_cast<int>(value))
            return name;
    }
    return {};
}

// The game manager's fields; null without a game manager in the loaded scenes.
nlohmann::json GameSection() {
    const GameManager* manager = FindObjectOfType<GameManager>(true);
    if (!manager)
        return nullptr;
    nlohmann::json game;
    game["AllTargetsCount"] = manager->AllTargetsCount;
    game["EliminatedTargetsCount"] = manager->EliminatedTargetsCount;
    game["WrongTargetCount"] = manager->WrongTargetCount;
    game["GiveKeyUnlock"] = manager->GiveKeyUnlock;
    game["DefaultSpeed"] = manager->DefaultSpeed;
    game["CurrentTarget"] = nullptr;
    for (std::size_t i = 0; i < manager->Targets.size(); ++i) {
        if (manager->CurrentTarget && manager->Targets[i] == manager->CurrentTarget) {
            game["CurrentTarget"] = i;
            break;
        }
    }
    game["BonusLevel"] = GameManager::BonusLevel;
    game["BonusType"] = NameOf(GameManager::BonusType);
    game["VIPLevel"] = GameManager::VIPLevel;
    return game;
}

// A saved member as JSON: numbers and flags as they are, lists item by item, records of a
// saved class field by field under their saved names.
template <class T>
nlohmann::json SavedJson(const T& value);

template <class Owner>
nlohmann::json SavedFieldsJson(const Owner& owner) {
    auto fields = nlohmann::json::object();
    ForEachSaveField(owner, [&](std::string_view name, const auto& member) {
        fields[std::string(name)] = SavedJson(member);
    });
    return fields;
}

template <class T>
nlohmann::json SavedJson(const T& value) {
    if constexpr (std::is_arithmetic_v<T>) {
        return value;
    } else if constexpr (std::is_class_v<typename T::value_type>) {
        auto items = nlohmann::json::array();
        for (const auto& item : value)
            items.push_back(SavedFieldsJson(item));
        return items;
    } else {
        return nlohmann::json(value);
    }
}

// Every save field by name; null before the record is loaded.
nlohmann::json SaveSection() {
    if (!SaveMgr::Data)
        return nullptr;
    return SavedFieldsJson(*SaveMgr::Data);
}

// The scene's state machine, looked up without creating one (reading Instance() would).
const GameStateMgr* StateMachineOfScene() {
    return FindObjectOfType<GameStateMgr>();
}

std::optional<std::string> CurrentStateName() {
    const GameStateMgr* machine = StateMachineOfScene();
    if (!machine || machine->CurrentStateName().empty())
        return std::nullopt;
    return std::string(machine->CurrentStateName());
}

bool InTransition() {
    const GameStateMgr* machine = StateMachineOfScene();
    return machine && machine->InTransition;
}

// Each panel the screen controller initialised, with whether it is open.
nlohmann::json PanelsSection() {
    auto panels = nlohmann::json::object();
    if (const auto* controller = FindObjectOfType<VeskStudios::UIController>()) {
        for (const Ref<Component>& panel : controller->_UIPanels) {
            if (panel) {
                panels[std::string(panel->TypeName())] = panel->GetGameObject().ActiveInHierarchy();
            }
        }
    }
    return panels;
}

nlohmann::json AnalyticsSection() {
    auto events = nlohmann::json::array();
    for (const Json& event : LocalAnalytics::Instance().Events()) {
        events.push_back(nlohmann::json::parse(event.dump()));
    }
    return events;
}

// The requests the game made of the ad network, in order: [{"kind", "placement", ...}].
nlohmann::json AdsSection() {
    return nlohmann::json::parse(LocalAdNetwork::Instance().RequestsJson().dump());
}

// What the sound service was asked to play and what loops run now.
nlohmann::json AudioSection() {
    const RecordingAudio& audio = RecordingAudio::Instance();
    auto played = nlohmann::json::array();
    for (const PlayedSound& sound : audio.Played()) {
        played.push_back({{"clip", sound.Clip},
                          {"kind", ToString(sound.What)},
                          {"time", sound.Time},
                          {"volume", sound.Volume},
                          {"pitch", sound.Pitch},
                          {"frame", sound.Frame}});
    }
    auto loops = nlohmann::json::array();
    for (const RunningLoop& loop : audio.Loops()) {
        loops.push_back({{"clip", loop.Clip}, {"volume", loop.Volume}, {"pitch", loop.Pitch}});
    }
    return {{"muted", audio.Muted()}, {"played", played}, {"loops", loops}};
}

}  // namespace

Introspection MakeGameIntrospection() {
    Introspection introspection;
    introspection.Game = GameSection;
    introspection.Save = SaveSection;
    introspection.CurrentState = CurrentStateName;
    introspection.InTransition = InTransition;
    introspection.Panels = PanelsSection;
    introspection.Analytics = AnalyticsSection;
    introspection.Ads = AdsSection;
    introspection.Audio = AudioSection;
    return introspection;
}
