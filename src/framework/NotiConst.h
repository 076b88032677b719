/*
 * Holds the framework's message keys as compile-time strings. ThreadManager matches the keys of
 * queued events against them and names its reports with them.
 */
#pragma once

namespace quarnel {

// Names of the framework's messages.
struct NotiConst {
    static constexpr const char* START_UP = "StartUp";
    static constexpr const char* DISPATCH_MESSAGE = "DispatchMessage";
    static constexpr const char* UPDATE_MESSAGE = "UpdateMessage";
    static constexpr const char* UPDATE_EXTRACT = "UpdateExtract";
    static constexpr const char* UPDATE_DOWNLOAD = "UpdateDownload";
    static constexpr const char* UPDATE_PROGRESS = "UpdateProgress";
};

}  // namespace quarnel
