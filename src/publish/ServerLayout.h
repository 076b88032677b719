#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarnel::publish {

// Names of the file-server tree the client reads.
struct ServerLayout {
    static constexpr std::string_view VERSION_MAP = "ResourcePath_ANDROID.dat";
    static constexpr std::string_view DOWNLOAD_MAP = "APP_DownloadPath.dat";
    static constexpr std::string_view RESOURCES = "Android/Resources/";
    static constexpr std::string_view BASE_PACKAGE = "Android/BasePackage/";
    static constexpr std::string_view PATCH_DATA = "Android/PatchData/";
    static constexpr std::string_view LUA_SCRIPTS = "LuaScripts/";
    static constexpr std::string_view RESOURCES_PACKED = "ResourcesPacked/";
    static constexpr std::string_view RESOURCE_LIST = "ResourceList.dat";
    static constexpr std::string_view BASE_PACKAGE_LIST = "BasePackageList.dat";
    static constexpr std::string_view PATCH_DATA_LIST = "PatchDataList.dat";
    static constexpr std::string_view SCRIPT_LIST = "LuaScripts.dat";

    // Text-list records joined by line feeds. No line feed after the last:
    // the data-pack update counts a trailing empty line toward its total.
    static std::string JoinRecords(const std::vector<std::string>& records) {
        std::string text;
        for (const std::string& record : records) {
            if (!text.empty()) text += '\n';
            text += record;
        }
        return text;
    }

    static std::string Join(std::string_view folder, std::string_view name) {
        return std::string(folder) + std::string(name);
    }
};

}  // namespace quarnel::publish
