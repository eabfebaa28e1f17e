// The automation interface's view of the game's own classes.

#include "app/introspection.h"

#include <string_view>

#include "game/GameManager.h"
#include "level/Target.h"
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

}  // namespace

Introspection MakeGameIntrospection() {
    Introspection introspection;
    introspection.Game = GameSection;
    return introspection;
}
