// Singleton<T>: lookup in the scene, the duplicate error, creation on demand, re-registration after
// destruction and the refusal after the application began to quit.

#include <string>

#include "game/core/Singleton.h"
#include "game_fixture.h"

namespace {

// The smallest possible singleton. It adds nothing but its name, so what the tests see of it is
// the behaviour of Singleton itself.
class Manager : public Singleton<Manager> {
public:
    // This text ends up in the name of an object created on demand and in the log messages, so the
    // expected strings below depend on it.
    static constexpr std::string_view FullTypeName = "Manager";
};

// Reads its own Instance while being created, as managers created on demand may do.
class SelfReader : public Singleton<SelfReader> {
public:
    // The dotted prefix is not part of the C++ class name here, which lets a test tell the
    // declared name from one derived by the compiler.
    static constexpr std::string_view FullTypeName = "Tests.SelfReader";
    SelfReader* SeenDuringCreate = nullptr;

protected:
    // Runs while the outer Instance call is still creating the object. The inner call has to find
    // the half-created component; if it did not, it would create another one, whose callback would
    // do the same again.
    void OnCreate() override { SeenDuringCreate = Instance(); }
};

// The expected text has to agree with the logged one to the character, including the two spaces
// before the dash.
const std::string kTwoInstances =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
    "Reopening the scene might fix it.";

class SingletonTest : public GameTest {
protected:
    // Adds the component without touching Instance, so the first access in a test is the one that
    // does the lookup.
    Manager& PlaceManager(const std::string& name) {
        return *GameObject::Create(name)->AddComponent<Manager>();
    }
};

TEST_F(SingletonTest, ManagerPlacedInTheSceneIsReturnedWithoutCreatingAnything) {
    Manager& placed = PlaceManager("Managers");

    EXPECT_EQ(Manager::Instance(), &placed);
    // The first access searches the scene and the second uses what was registered; both must give
    // the same object.
    EXPECT_EQ(Manager::Instance(), &placed);
    EXPECT_EQ(FindObjectsOfType<Manager>().size(), 1u);
    EXPECT_EQ(GameObject::Find("(singleton) Manager"), nullptr);
    // Creation logs at Info and a duplicate at Error, so a sum of zero rules out both paths.
    EXPECT_EQ(CountLevel(LogLevel::Info) + CountLevel(LogLevel::Error), 0);
}

TEST_F(SingletonTest, TwoManagersLogTheErrorOnTheFirstAccessAndTheFirstFoundIsUsed) {
    Manager& first = PlaceManager("First");
    PlaceManager("Second");

    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(CountLog(LogLevel::Error, kTwoInstances), 1);
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(CountLog(LogLevel::Error, kTwoInstances), 1) << "registered now: no second lookup";
    EXPECT_EQ(FindObjectsOfType<Manager>().size(), 2u) << "nothing is destroyed";
}

TEST_F(SingletonTest, MissingManagerIsCreatedOnAPersistentObjectNamedAfterTheType) {
    WriteAsset("scenes/Next.json", R"({"objects": [{"name": "Floor"}]})");

    Manager* created = Manager::Instance();

    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetGameObject().Name(), "(singleton) Manager");
    EXPECT_EQ(CountLog(LogLevel::Info,
                       "[Singleton] An instance of Manager is needed in the scene, so '(singleton) "
                       "Manager (GameObject)' was created with DontDestroyOnLoad."),
              1);
    EXPECT_EQ(Manager::Instance(), created);

    // A scene load destroys ordinary objects. Finding Floor proves that the load really took
    // place, without which the survival check would mean nothing.
    SceneManager::LoadScene("Next");
    Frames(2);
    ASSERT_NE(GameObject::Find("Floor"), nullptr) << "the next scene has loaded";
    EXPECT_EQ(Manager::Instance(), created) << "the created manager survives the scene load";
    EXPECT_EQ(FindObjectsOfType<Manager>().size(), 1u);
}

TEST_F(SingletonTest, TypeNameIsTheDeclaredFullNameNotTheCompilersName) {
    SelfReader* created = SelfReader::Instance();

    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetGameObject().Name(), "(singleton) Tests.SelfReader");
}

TEST_F(SingletonTest, CreationCallbackMayReadInstanceOfItsOwnType) {
    SelfReader* created = SelfReader::Instance();

    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->SeenDuringCreate, created) << "the re-entrant lookup finds the new one";
    EXPECT_EQ(FindObjectsOfType<SelfReader>().size(), 1u);
}

TEST_F(SingletonTest, AfterTheManagerIsDestroyedTheNextAccessFindsTheNewScenesManager) {
    WriteAsset("scenes/Level.json",
               R"({"objects": [{"name": "M", "components": [{"type": "M"}]}]})");
    // Ties the type name "M" in the scene file to Manager, and so has to come before the scene is
    // loaded.
    RegisterComponentType<Manager>("M");
    SceneManager::LoadScene("Level");
    Frames();
    // Held as a Ref because the object dies in the next load: a Ref then tests as empty, while a
    // raw pointer would dangle and could not be checked.
    Ref<Manager> first = Manager::Instance();
    ASSERT_TRUE(first);

    SceneManager::LoadScene("Level");  // the same scene again: a fresh manager
    Frames();
    Manager* second = Manager::Instance();

    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first) << "the first scene's manager was destroyed by the load";
    EXPECT_EQ(FindObjectsOfType<Manager>().size(), 1u);
    EXPECT_EQ(GameObject::Find("(singleton) Manager"), nullptr);

    // Takes away the last manager, so the access after the frame finds nothing in the scene and
    // falls through to creation. The pointer in second must not be used from here on.
    Destroy(second->GetGameObject());
    Frames();
    Manager* third = Manager::Instance();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetGameObject().Name(), "(singleton) Manager") << "none left: one is created";
}

TEST_F(SingletonTest, AfterTheApplicationQuitCallbackInstanceIsEmptyAndWarnsEachTime) {
    PlaceManager("Managers");
    ASSERT_NE(Manager::Instance(), nullptr);

    engine_->Shutdown();  // runs the application-quit callbacks
    // Cleared after the shutdown, so that the counts below cover only what the two Instance calls
    // log.
    Log::Clear();

    const std::string warning =
        "[Singleton] Instance 'Manager' already destroyed on application quit. Won't create again "
        "- returning null.";
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(Manager::Instance(), nullptr);
    // Two accesses give two warnings; the message is not limited to the first.
    EXPECT_EQ(CountLog(LogLevel::Warning, warning), 2);
    EXPECT_EQ(CountLevel(LogLevel::Info), 0) << "nothing is created";
}

// The quit mark belongs to each type and outlives the engine. SelfReader was never in use at the
// shutdown and can be created in the new engine, while Manager still gives null there.
TEST_F(SingletonTest, QuitOfOneTypeDoesNotStopAnother) {
    PlaceManager("Managers");
    engine_->Shutdown();
    // The old engine is destroyed before the next is built, so the two never exist side by side.
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    Log::Clear();

    EXPECT_NE(SelfReader::Instance(), nullptr);
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST_F(SingletonTest, ResetSingletonsForgetsTheQuitOfAPreviousRun) {
    PlaceManager("Managers");
    engine_->Shutdown();
    engine_.reset();
    // The one step that differs from the test above. Without it Manager would stay marked as quit
    // and Instance would give null in the new engine too.
    ResetSingletons();
    engine_ = std::make_unique<Engine>();

    EXPECT_NE(Manager::Instance(), nullptr);
}

}  // namespace
