/*
 * Follows one object through a pool: taken out it is active and bears the pool's name, given back
 * it is hidden, renamed and parked under the pool root, and the next Get returns that same object.
 */
#include "framework/ObjectPoolManager.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

TEST(ObjectPool, ReleasedObjectsAreHiddenAndRenamed) {
    platform::Engine engine;
    platform::GameObject& owner = engine.scene().CreateObject("GameManager");
    auto* pools = owner.AddComponent<ObjectPoolManager>();
    platform::GameObject& prefab = engine.scene().CreateObject("Template");
    pools->CreatePool("Coin", prefab);
    // Creating the pool renames the template too.
    EXPECT_EQ(prefab.name(), "Coin");

    platform::GameObject* a = pools->Get("Coin");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Coin");
    EXPECT_TRUE(a->activeSelf());
    pools->Release("Coin", *a);
    EXPECT_EQ(a->name(), "Coin_Pool_1");
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->parent(), &pools->PoolRootObject());
    EXPECT_EQ(pools->PoolRootObject().parent(), &owner);

    EXPECT_EQ(pools->Get("Coin"), a);
    EXPECT_EQ(a->name(), "Coin");
    EXPECT_TRUE(a->activeSelf());

    platform::LogCapture log;
    // Names without a pool are reported, not thrown: Get logs an error and returns null, while
    // Release only warns.
    EXPECT_EQ(pools->Get("Gem"), nullptr);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Invalid pool name specified: Gem"));
    pools->Release("Gem", *a);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "No pool available with name: Gem"));
    pools->DestroyPool("Coin");
    EXPECT_EQ(pools->GetPool("Coin"), nullptr);
}

}  // namespace
}  // namespace quarnel
