#pragma once

#include "platform/ui/InputEvent.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

union SDL_Event;

namespace quarnel::platform {

class Scene;

// Turns the scene's canvases, and over them its particles, into pixels with
// SDL2: offscreen on a software surface (no display needed) or in a window.
// Texture formats we decode (RGB565, RGBA4444, RGB24, RGBA32, Alpha8 and the
// other 8-bit layouts) are shown as they are; compressed GPU formats show a magenta and black
// checkerboard so that they stand out.
class Presenter {
public:
    // Throws StateError when SDL cannot make the surface or window.
    static std::unique_ptr<Presenter> CreateOffscreen(int width, int height);
    static std::unique_ptr<Presenter> CreateWindow(int width, int height, const std::string& title);
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // Lays out every canvas for this presenter's size and draws them.
    void Draw(Scene& scene);
    // Shows the drawn frame in the window (nothing offscreen).
    void Present();
    // The last drawn frame, RGBA, top row first.
    std::vector<std::uint8_t> ReadPixels() const;
    // Writes the last drawn frame. Throws IoError.
    void SavePng(const std::filesystem::path& file) const;

    // Window mode: hands mouse, touch, text and keys to the sink (when
    // there is one) and keeps the screen saver to Screen's sleep setting.
    // False once the window was asked to close.
    bool PumpEvents(const InputSink& sink);

private:
    std::optional<InputEvent> Translate(const SDL_Event& event) const;

    struct Backend;
    Presenter(int width, int height, std::unique_ptr<Backend> backend);

    int width_;
    int height_;
    std::unique_ptr<Backend> backend_;
};

}  // namespace quarnel::platform
