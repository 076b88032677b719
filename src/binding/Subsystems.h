#pragma once

#include <array>
#include <string_view>

namespace quarnel::binding::subsystems {

// The owners of the script classes, as the reference groups them.
inline constexpr const char* kBootAndScriptHost = "Boot and script host";
inline constexpr const char* kResourceUpdate = "Resource update";
inline constexpr const char* kAssetLoading = "Asset loading";
inline constexpr const char* kCompressionAndPacks = "Compression and pack formats";
inline constexpr const char* kSpritesAndCharacters = "Sprite and character rendering";
inline constexpr const char* kNetworkTransport = "Network transport";
inline constexpr const char* kUserInterface = "User-interface widgets";
inline constexpr const char* kRuntimeUtilities = "Runtime utilities";
inline constexpr const char* kPlatformServices = "Platform services";
// Not a subsystem of the host: what the engine and the language library offer.
inline constexpr const char* kEngineAndLibrary = "Engine, system and library types";

// The index's order; classes of any other (or no) subsystem follow.
inline constexpr std::array<std::string_view, 10> kOrder = {
    kBootAndScriptHost, kResourceUpdate,    kAssetLoading,      kCompressionAndPacks, kSpritesAndCharacters,
    kNetworkTransport,  kUserInterface,     kRuntimeUtilities,  kPlatformServices,    kEngineAndLibrary};

}  // namespace quarnel::binding::subsystems
