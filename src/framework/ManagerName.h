/*
 * Gives each manager key one shared spelling, so that registering and looking up a manager use the
 * same text. The values are compile-time C strings: compare them by content, since equal text does
 * not promise equal pointers.
 */
#pragma once

namespace quarnel {

// Names under which the managers are registered with the facade.
struct ManagerName {
    static constexpr const char* Lua = "LuaManager";
    static constexpr const char* Game = "GameManager";
    static constexpr const char* Timer = "TimeManager";
    static constexpr const char* Sound = "SoundManager";
    static constexpr const char* Panel = "PanelManager";
    static constexpr const char* Network = "NetworkManager";
    static constexpr const char* Resource = "ResourceManager";
    static constexpr const char* Thread = "ThreadManager";
    static constexpr const char* ObjectPool = "ObjectPoolManager";
    static constexpr const char* NeritResource = "NeritResourceManager";
};

}  // namespace quarnel
