/*
 * Compares two singleton bases for components, each of which finds or creates its instance on
 * demand. An object created by Singleton survives scene loads, while one created by SingletonMono
 * goes with its scene unless PersistOnSceneLoad is set. Tests of survival load the "Gameplay"
 * scene and run a frame, since the load takes effect during the frame and not in the call.
 */
#include "services/singleton.h"
#include "services/singleton_mono.h"

#include "service_test_support.h"

#include "engine/core/scene.h"

namespace {

class ScoreKeeper : public Singleton<ScoreKeeper> {};
class Jukebox : public SingletonMono<Jukebox> {};

class SingletonTest : public ServicesTest {
protected:
    // Objects belong to the active scene, so "Menu" has to be loaded before a test creates any.
    SingletonTest() {
        engine::SceneManager::Register("Menu", [](engine::Scene&) {});
        engine::SceneManager::Register("Gameplay", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("Menu");
        h.Frame();
    }
    static bool Survives(const engine::GameObject& object) { return engine::World::Current().SurvivesSceneLoads(&object); }
};

TEST_F(SingletonTest, InstanceAskedTwiceWithoutAComponentCreatesOneSurvivingObjectNamedAfterTheType) {
    ScoreKeeper* first = ScoreKeeper::Instance();
    ScoreKeeper* second = ScoreKeeper::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Owner().Name(), "ScoreKeeper");
    EXPECT_EQ(engine::FindAllComponents<ScoreKeeper>().size(), 1u);

    engine::SceneManager::LoadScene("Gameplay");
    h.Frame();
    EXPECT_EQ(ScoreKeeper::Instance(), first);
    EXPECT_TRUE(first->IsAlive());
}

TEST_F(SingletonTest, InstanceTakesAComponentFoundInTheSceneAndLeavesItWithItsScene) {
    // A handle turns false once its component is destroyed, where a raw pointer would dangle. The
    // check after the scene load depends on this.
    engine::Handle<ScoreKeeper> placed = engine::GameObject::Create("Placed")->AddComponent<ScoreKeeper>();
    EXPECT_EQ(ScoreKeeper::Instance(), placed.Get());
    // Being adopted as the instance does not make a placed object survive.
    EXPECT_FALSE(Survives(placed->Owner()));

    engine::SceneManager::LoadScene("Gameplay");
    h.Frame();
    EXPECT_FALSE(placed);
    ScoreKeeper* replacement = ScoreKeeper::Instance();
    ASSERT_NE(replacement, nullptr);
    EXPECT_TRUE(Survives(replacement->Owner())) << "a destroyed instance is replaced by a new surviving one";
}

TEST_F(SingletonTest, ASecondSingletonMonoComponentDestroysItsOwnObject) {
    auto* first = engine::GameObject::Create("First")->AddComponent<Jukebox>();
    engine::Handle<engine::GameObject> secondObject = engine::GameObject::Create("Second");
    secondObject->AddComponent<Jukebox>();
    // The duplicate's object is still held by the handle here and is gone after this frame, while
    // the first component stays the instance.
    h.Frame();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(Jukebox::Instance(), first);
}

TEST_F(SingletonTest, SingletonMonoInstanceCreatesANamedObjectThatStaysWithItsScene) {
    Jukebox* created = Jukebox::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Owner().Name(), "Jukebox Instance");
    EXPECT_EQ(Jukebox::Instance(), created);
    // Asking for the instance twice gives the same component, yet nothing marks its object to
    // outlive the scene.
    EXPECT_FALSE(Survives(created->Owner()));
}

TEST_F(SingletonTest, SingletonMonoWithPersistOnSceneLoadSurvivesSceneLoads) {
    // Settings are read when the component is created, so the scene sets them before activating it.
    auto* object = engine::GameObject::Create("Music");
    // On an active object the component would read PersistOnSceneLoad before the next lines could
    // set it.
    object->SetActive(false);
    auto* jukebox = object->AddComponent<Jukebox>();
    jukebox->PersistOnSceneLoad = true;
    object->SetActive(true);
    EXPECT_TRUE(Survives(*object));

    engine::SceneManager::LoadScene("Gameplay");
    h.Frame();
    EXPECT_EQ(Jukebox::Instance(), jukebox);
}

}  // namespace
