#pragma once

#include "platform/ui/InputEvent.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::platform {

// The window's input with the frame each event arrived before, as a text
// file that can be edited by hand:
//
//     quarnel-input 1
//     # <frame> <event> <fields>; frames never go back
//     12 down -1 320 240 left      pointer down: pointer, x, y, button
//     13 move -1 330 240           pointer move: pointer, x, y
//     14 up -1 330 240             pointer up: pointer, x, y
//     20 scroll 320 240 0 -1       scroll: x, y, delta x, delta y
//     30 text "héllo \"you\""      typed text: \\ \" \n \r \t \xNN escapes
//     31 key Return                Backspace Delete Left Right Up Down Home End Return Escape
//
// Positions are screen pixels with y up; blank lines and lines starting with
// "#" are skipped.
class InputRecording {
public:
    static constexpr std::string_view kHeader = "quarnel-input 1";

    struct Entry {
        std::uint64_t frame = 0;
        InputEvent event;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // Throws FormatError "line <n>: <what>".
    static InputRecording Parse(std::string_view text);
    // Throws IoError, or FormatError naming the file and the line.
    static InputRecording Load(const std::filesystem::path& file);

    std::string ToText() const;
    // Written whole under a temporary name, then moved into place. Throws IoError.
    void Save(const std::filesystem::path& file) const;

    // Throws ArgumentError when `frame` is before the last entry's.
    void Add(std::uint64_t frame, InputEvent event);
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

// Feeds a recording back frame by frame.
class InputReplay {
public:
    explicit InputReplay(InputRecording recording) : recording_(std::move(recording)) {}

    // Hands every event recorded for `frame` (and any skipped before it) to the sink.
    void Feed(std::uint64_t frame, const InputSink& sink);
    bool finished() const { return next_ == recording_.entries().size(); }

private:
    InputRecording recording_;
    std::size_t next_ = 0;
};

}  // namespace quarnel::platform
