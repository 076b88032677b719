#pragma once

#include "platform/engine/Routine.h"
#include "resource/DownloadPump.h"
#include "resource/PackedRequestState.h"
#include "resource/PackedResourceInfo.h"

#include <memory>
#include <string>
#include <string_view>

namespace quarnel {

// The image-pack download pump: fetches one ".lz4" file at a time into the
// store, unpacks the downloaded files one at a time (a download and an
// unpacking may overlap) and records each unpacked file in its list's local
// record. Driven by polling packedDownloadDone once per frame; all state is
// process-wide, so one image-pack update runs at a time.
class RMSPackedLoad final : public DownloadPump<RMSPackedLoad, PackedRequestState> {
public:
    static constexpr int Max_WebRequestCount = kDownloadsInFlight;

    // Hands one file to the pump.
    static void Download(PackedResourceInfo info, std::string loadPath);
    // Hands one downloaded file to the unpacking.
    static void Drepress(PackedResourceInfo info);
    // One poll: starts the next download and unpacking, reports the first
    // error (as the resource manager's state) and resets the pump when it is
    // finished or has failed. True when it is finished or has failed.
    static bool packedDownloadDone() { return Poll(); }
    // True when handed files are all in place, or when the update examined
    // every list and had nothing to fetch.
    static bool downloadDone();
    // Ends running downloads and the unpacking and empties the pump; the
    // error text stays.
    static void PackedDataReset() { Empty(); }
    // Appends fileName "|" MD5 of the unpacked file to the local record.
    static void WriteTxtData(const PackedResourceInfo& info);

private:
    friend class DownloadPump<RMSPackedLoad, PackedRequestState>;
    static constexpr std::string_view kDownloadStartLine = "Download Start : ";

    static platform::Routine Unpack(std::shared_ptr<PackedRequestState> state);
    // An entry without its files cannot be unpacked.
    static bool Unpackable(const PackedRequestState& state) { return !state.packedResourceInfo.empty(); }
};

}  // namespace quarnel
