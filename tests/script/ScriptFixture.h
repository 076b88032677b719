#pragma once

#include "platform/config/AppConfig.h"
#include "platform/engine/Engine.h"
#include "script/LuaManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace quarnel::test {

inline constexpr const char* kKey = "0123456789abcdef";
inline constexpr const char* kIv = "fedcba9876543210";

// A fresh local store with the enciphered base script, an engine with a
// "GameManager" object, and a script host on it (not yet initialised).
class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes data/Lua/<name>, enciphered unless `plain`.
    void WriteScript(const std::string& name, const std::string& text, bool plain = false);
    // Runs a chunk in the host's state; fails the test on a script error.
    void Run(const std::string& chunk);
    // Evaluates `expression` in the host's state as a string.
    std::string Eval(const std::string& expression);

    std::filesystem::path root;
    std::filesystem::path data;
    std::unique_ptr<platform::Engine> engine;
    platform::GameObject* managers = nullptr;
    LuaManager* host = nullptr;
};

}  // namespace quarnel::test
