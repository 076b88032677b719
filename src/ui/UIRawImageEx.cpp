/*
 * Turns a frame number into a picture name and has one loader, shared by all instances, put that
 * picture on this image. Update drives the animation member with game time, and the frames it
 * reports arrive in ShowFrame. The loader has to be installed before the first frame is shown.
 */
#include "ui/UIRawImageEx.h"

#include "platform/core/Error.h"
#include "platform/engine/Time.h"
#include "platform/scene/JsonFields.h"

namespace quarnel {
namespace {

// The static is built on the first call, so a loader can be installed even while other globals are
// still being initialised. It starts empty, which ShowFrame tests.
UIRawImageEx::FrameLoader& Loader() {
    static UIRawImageEx::FrameLoader loader;
    return loader;
}

}  // namespace

void UIRawImageEx::SetFrameLoader(FrameLoader loader) { Loader() = std::move(loader); }

void UIRawImageEx::ContinuedPlay(std::string root, int startOrder, int maxOrder, float interval, int loopTimes) {
    rootName = std::move(root);
    animation.Start(startOrder, maxOrder, interval, loopTimes);
}

void UIRawImageEx::ChangeOrder(int order) {
    if (animation.Select(order)) ShowFrame(order);
}

void UIRawImageEx::ShowFrame(int frame) {
    // With root name "Glow", frame 2 asks for "Glow_2". Calling an empty std::function would throw
    // an error without the picture's name, hence the test first.
    if (!Loader()) throw platform::StateError("UIRawImageEx: no image store is installed to load " + FrameName(frame));
    Loader()(*this, FrameName(frame));
}

void UIRawImageEx::Update() {
    animation.Step(*this, platform::Time::time(), [this](int frame) { ShowFrame(frame); });
}

void UIRawImageEx::ReadFields(const nlohmann::json& fields) {
    RawImage::ReadFields(fields);
    platform::ReadField(fields, "isContinued", animation.running);
    platform::ReadField(fields, "TextureCount", animation.count);
    platform::ReadField(fields, "changeInterval", animation.interval);
    platform::ReadField(fields, "rootName", rootName);
}

void UIRawImageEx::WriteFields(nlohmann::json& fields) const {
    RawImage::WriteFields(fields);
    fields["isContinued"] = animation.running;
    fields["TextureCount"] = animation.count;
    fields["changeInterval"] = animation.interval;
    fields["rootName"] = rootName;
}

}  // namespace quarnel
