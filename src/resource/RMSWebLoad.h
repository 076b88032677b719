#pragma once

#include "platform/engine/Routine.h"
#include "resource/DownloadPump.h"
#include "resource/RequestState.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quarnel {

// The package and archive download pump: fetches one file at a time into the
// store and unpacks the downloaded files one at a time (the next file
// downloads while the previous one is unpacked). Driven by polling done()
// once per frame; all state is process-wide, so one caller drives it at a
// time.
class RMSWebLoad final : public DownloadPump<RMSWebLoad, RequestState> {
public:
    static constexpr int LOADING_LIMIT = kDownloadsInFlight;

    using Callback = std::function<void(const BundleInfo&)>;

    // Hands one file to the pump: a pack is unpacked into the store by the
    // pack reader, an archive's LZ4 stream into name + ".bndl".
    static void Download(BundleInfo bundleInfo, std::string loadPath, std::filesystem::path savePath, bool isPackage,
                         Callback callback);
    // One poll: starts the next download and unpacking, reports the first
    // error (as the resource manager's state) and resets the pump when it is
    // finished or has failed. True when it is finished or has failed.
    static bool done() { return Poll(); }
    // Files were handed over and all of them have been downloaded.
    static bool downloadDone() { return totalDownloadSize() > 0 && downloadsDone(); }
    // Ends running downloads and the unpacking and empties the pump; the
    // error text stays.
    static void Reset() { Empty(); }

private:
    friend class DownloadPump<RMSWebLoad, RequestState>;
    static constexpr std::string_view kDownloadStartLine = "";

    static platform::Routine Unpack(std::shared_ptr<RequestState> state);
    static bool Unpackable(const RequestState&) { return true; }
};

}  // namespace quarnel
