#include "sprite/AtlasRequest.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"

#include <thread>

namespace quarnel::sprite {
namespace {

void RunOnDetachedThread(std::function<void()> job) { std::thread(std::move(job)).detach(); }

// Main thread only, like Start.
AtlasRequest::Launcher& CurrentLauncher() {
    static AtlasRequest::Launcher launcher = RunOnDetachedThread;
    return launcher;
}

}  // namespace

AtlasRequest::AtlasRequest(AtlasJobPtr job, AtlasCallback callback)
    : callback(std::move(callback)), job_(std::move(job)) {}

std::shared_ptr<AtlasRequest> AtlasRequest::Start(JmpPtr jmp, std::vector<VasheColor> colorTable,
                                                  ActionFilter actions, AtlasCallback callback) {
    auto job = std::make_shared<AtlasJob>(std::move(jmp), std::move(colorTable), std::move(actions));
    std::shared_ptr<AtlasRequest> request(new AtlasRequest(job, std::move(callback)));
    // The worker shares only the job: a maker destroyed with the request
    // still queued drops the receiver here, and the worker finishes alone.
    CurrentLauncher()([job = std::move(job)] { job->GenerateRawData(); });
    return request;
}

void AtlasRequest::SetLauncher(Launcher launcher) {
    CurrentLauncher() = launcher ? std::move(launcher) : Launcher(RunOnDetachedThread);
}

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
