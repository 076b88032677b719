/*
 * Ties an atlas job that runs in the background to the receiver of its result. Start builds both
 * and launches the job; once done() is true, GenerateAtlas runs on the main thread, passes the
 * job's outputs on and clears the atlas. Those optional outputs are how the worker's result
 * reaches the main thread.
 */
#include "sprite/AtlasRequest.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"

namespace quarnel::sprite {

AtlasRequest::AtlasRequest(AtlasJobPtr job, AtlasCallback callback)
    : callback(std::move(callback)), job_(std::move(job)) {}

std::shared_ptr<AtlasRequest> AtlasRequest::Start(JmpPtr jmp, std::vector<VasheColor> colorTable,
                                                  ActionFilter actions, AtlasCallback callback,
                                                  const Launcher& launch) {
    auto job = std::make_shared<AtlasJob>(std::move(jmp), std::move(colorTable), std::move(actions));
    // Plain new, since make_shared cannot reach the private constructor. The request takes its
    // copy of the job pointer here, before the move into the lambda empties the local one.
    std::shared_ptr<AtlasRequest> request(new AtlasRequest(job, std::move(callback)));
    // The worker shares only the job, so the receiver is dropped on the main
    // thread whichever side lets go last.
    launch([job = std::move(job)] { job->GenerateRawData(); });
    return request;
}

// A second call finds the atlas gone and, if there is a callback, logs an error.
void AtlasRequest::GenerateAtlas() {
    std::optional<AtlasInfo>& outputAtlas = job_->outputAtlas;
    if (callback) {
        try {
            if (!outputAtlas || !job_->atlasRects) throw platform::StateError("no atlas was made for this request");
            callback(outputAtlas->width, outputAtlas->height, format, outputAtlas->rawData,
                     std::move(*job_->atlasRects));
        } catch (const std::exception& error) {
            platform::Log::Error(std::string("GenerateAtlas Exception !! ") + error.what());
        }
    }
    outputAtlas.reset();
}

}  // namespace quarnel::sprite
