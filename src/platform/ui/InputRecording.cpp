/*
 * Reads and writes recorded input as text, one event per line behind a frame number, and plays it
 * back into a sink. Parse cuts the text into lines and lets a LineReader take the fields that
 * ParseEvent asks for; ToText writes the same layout through FormatEvent, so those two must change
 * together. Frame numbers never decrease from entry to entry, which both Parse and Add enforce and
 * Feed depends on.
 */
#include "platform/ui/InputRecording.h"

#include "platform/core/Error.h"
#include "platform/core/FileReplacement.h"
#include "platform/core/PrintableText.h"
#include "platform/core/WholeFile.h"

#include <array>
#include <charconv>
#include <optional>

namespace quarnel::platform {
namespace {

using Kind = InputEvent::Kind;

// Used in both directions, by NameOf for writing and ValueOf for reading. Changing a word here
// makes recordings that contain it unreadable.
constexpr std::array<std::pair<Kind, std::string_view>, 7> kKinds = {{{Kind::PointerDown, "down"},
                                                                        {Kind::PointerUp, "up"},
                                                                        {Kind::PointerMove, "move"},
                                                                        {Kind::Scroll, "scroll"},
                                                                        {Kind::Text, "text"},
                                                                        {Kind::Key, "key"},
                                                                        {Kind::KeyUp, "keyup"}}};
constexpr std::array<std::pair<InputButton, std::string_view>, 3> kButtons = {
    {{InputButton::Left, "left"}, {InputButton::Right, "right"}, {InputButton::Middle, "middle"}}};
// A new InputKey needs a row here, or saving an event with that key throws in NameOf.
constexpr std::array<std::pair<InputKey, std::string_view>, 10> kKeys = {{{InputKey::Backspace, "Backspace"},
                                                                          {InputKey::Delete, "Delete"},
                                                                          {InputKey::Left, "Left"},
                                                                          {InputKey::Right, "Right"},
                                                                          {InputKey::Up, "Up"},
                                                                          {InputKey::Down, "Down"},
                                                                          {InputKey::Home, "Home"},
                                                                          {InputKey::End, "End"},
                                                                          {InputKey::Return, "Return"},
                                                                          {InputKey::Escape, "Escape"}}};

template <class T, std::size_t N>
std::string_view NameOf(const std::array<std::pair<T, std::string_view>, N>& names, T value) {
    for (const auto& [each, name] : names) {
        if (each == value) return name;
    }
    throw StateError("input recording: a value without a name");
}

// Matches the exact spelling, case included. No match is left to the caller, which can name the
// line.
template <class T, std::size_t N>
std::optional<T> ValueOf(const std::array<std::pair<T, std::string_view>, N>& names, std::string_view name) {
    for (const auto& [each, text] : names) {
        if (text == name) return each;
    }
    return std::nullopt;
}

std::string Number(float value) {
    std::array<char, 32> digits{};
    // Without a precision, to_chars writes the shortest digits that read back as the same float,
    // such as 0.1, and ignores the locale.
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return std::string(digits.data(), end);
}

std::string Quoted(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        // Done before EscapeUnprintable, so that any backslash it adds is not doubled. The text
        // a"b becomes a\"b here.
        if (c == '\\' || c == '"') escaped += '\\';
        escaped += c;
    }
    return "\"" + EscapeUnprintable(escaped) + "\"";
}

// One line's fields, read left to right; every fault names the line.
class LineReader {
public:
    // Keeps only a view, so the line's characters must outlive the reader.
    LineReader(std::string_view line, std::size_t number) : rest_(line), number_(number) {}

    // Being noreturn lets Named and Unescape end in a call to it without returning a value.
    [[noreturn]] void Fail(const std::string& what) const {
        throw FormatError("line " + std::to_string(number_) + ": " + what);
    }

    std::string_view Word(const char* what) {
        while (rest_.starts_with(' ')) rest_.remove_prefix(1);
        // For the last word find gives npos and substr takes all that is left. Only a space
        // separates fields, so a tab becomes part of a word.
        const std::size_t end = rest_.find(' ');
        const std::string_view word = rest_.substr(0, end);
        if (word.empty()) Fail(std::string("missing ") + what);
        rest_.remove_prefix(word.size());
        return word;
    }

    template <class T>
    T Number(const char* what) {
        const std::string_view word = Word(what);
        T value{};
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // from_chars stops at the first character it can't use, so 12px parses as 12; comparing
        // end with the word's end refuses it. Values out of range fail through error, and so does
        // a minus sign on a frame number.
        if (error != std::errc() || end != word.data() + word.size()) {
            Fail(std::string("the ") + what + " \"" + std::string(word) + "\" is not a number");
        }
        return value;
    }

    Vector2 Point(const char* what) {
        const float x = Number<float>(what);
        return {x, Number<float>(what)};
    }

    template <class T, std::size_t N>
    T Named(const std::array<std::pair<T, std::string_view>, N>& names, const char* what) {
        const std::string_view word = Word(what);
        if (auto value = ValueOf(names, word)) return *value;
        Fail("unknown " + std::string(what) + " \"" + std::string(word) + "\"");
    }

    // Takes the whole rest of the line, because the text may hold spaces, so it has to be the last
    // field.
    std::string Text() {
        while (rest_.starts_with(' ')) rest_.remove_prefix(1);
        // The size test refuses a single quote mark, which would otherwise count as both the
        // opening and the closing one.
        if (rest_.size() < 2 || rest_.front() != '"' || rest_.back() != '"') Fail("the text must be in quotes");
        const std::string_view inner = rest_.substr(1, rest_.size() - 2);
        rest_ = {};
        std::string text;
        for (std::size_t i = 0; i < inner.size(); ++i) {
            if (inner[i] == '"') Fail("a quote inside the text must be written \\\"");
            if (inner[i] != '\\') {
                text += inner[i];
                continue;
            }
            if (++i == inner.size()) Fail("the text ends in a lone backslash");
            text += Unescape(inner, i);
        }
        return text;
    }

    void End() {
        while (rest_.starts_with(' ')) rest_.remove_prefix(1);
        if (!rest_.empty()) Fail("unexpected \"" + std::string(rest_) + "\" at the end");
    }

private:
    // The character of the escape at inner[i] (after the backslash); moves i to its last character.
    char Unescape(std::string_view inner, std::size_t& i) const {
        switch (inner[i]) {
        case '\\': return '\\';
        case '"': return '"';
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        case 'x': {
            unsigned value = 0;
            const char* first = inner.data() + i + 1;
            // Looks at no more than two characters and never past the text. With fewer than two
            // left, or a second one that is not a digit, end falls short of first + 2 and the line
            // is refused.
            const auto [end, error] = std::from_chars(first, first + std::min<std::size_t>(2, inner.size() - i - 1),
                                                      value, 16);
            if (error != std::errc() || end != first + 2) Fail("\\x needs two hexadecimal digits");
            // i stood on the x and now stands on the second digit; the loop in Text steps past it.
            // Each escape gives one byte, so é takes two of them.
            i += 2;
            return static_cast<char>(value);
        }
        default: Fail(std::string("unknown escape \\") + inner[i]);
        }
    }

    std::string_view rest_;
    std::size_t number_;
};

// Fields that a kind does not carry keep InputEvent's defaults, so a pointer-up read from a line
// has button Left.
InputEvent ParseEvent(LineReader& line) {
    InputEvent event;
    event.kind = line.Named(kKinds, "event");
    switch (event.kind) {
    case Kind::PointerDown:
    case Kind::PointerUp:
    case Kind::PointerMove:
        event.pointerId = line.Number<int>("pointer");
        event.position = line.Point("position");
        if (event.kind == Kind::PointerDown) event.button = line.Named(kButtons, "button");
        break;
    case Kind::Scroll:
        event.position = line.Point("position");
        event.delta = line.Point("scroll delta");
        break;
    case Kind::Text: event.text = line.Text(); break;
    case Kind::Key:
    case Kind::KeyUp: event.key = line.Named(kKeys, "key"); break;
    }
    // Runs for every kind, so a surplus field is refused rather than dropped.
    line.End();
    return event;
}

// Writes the fields in the order ParseEvent reads them: a left press of the mouse at (10, 20)
// becomes "down -1 10 20 left".
std::string FormatEvent(const InputEvent& event) {
    std::string text(NameOf(kKinds, event.kind));
    auto point = [](Vector2 p) { return " " + Number(p.x) + " " + Number(p.y); };
    switch (event.kind) {
    case Kind::PointerDown:
    case Kind::PointerUp:
    case Kind::PointerMove:
        text += " " + std::to_string(event.pointerId) + point(event.position);
        if (event.kind == Kind::PointerDown) text += " " + std::string(NameOf(kButtons, event.button));
        break;
    case Kind::Scroll: text += point(event.position) + point(event.delta); break;
    case Kind::Text: text += " " + Quoted(event.text); break;
    case Kind::Key:
    case Kind::KeyUp: text += " " + std::string(NameOf(kKeys, event.key)); break;
    }
    return text;
}

}  // namespace

InputRecording InputRecording::Parse(std::string_view text) {
    InputRecording recording;
    std::size_t number = 0;
    bool headerSeen = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline uses up the text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counts blank and comment lines too, so the number in an error matches the line in the
        // file.
        ++number;
        // Cut before the header comparison, which is exact and would fail on files with CRLF line
        // ends.
        if (line.ends_with('\r')) line.remove_suffix(1);
        // A comment needs its # in the first column; after a space it is read as a field.
        if (line.find_first_not_of(' ') == std::string_view::npos || line.starts_with('#')) continue;
        LineReader reader(line, number);
        if (!headerSeen) {
            if (line != kHeader) reader.Fail("expected the header \"" + std::string(kHeader) + "\"");
            headerSeen = true;
            continue;
        }
        const auto frame = reader.Number<std::uint64_t>("frame");
        // Equal frames are allowed, since one frame can hold several events; they keep the order
        // of their lines.
        if (!recording.entries_.empty() && frame < recording.entries_.back().frame) {
            reader.Fail("frame " + std::to_string(frame) + " comes after frame " +
                        std::to_string(recording.entries_.back().frame));
        }
        recording.entries_.push_back({frame, ParseEvent(reader)});
    }
    // Reached by a text that is empty or has only blank and comment lines.
    if (!headerSeen) throw FormatError("line 1: expected the header \"" + std::string(kHeader) + "\"");
    return recording;
}

InputRecording InputRecording::Load(const std::filesystem::path& file) {
    // Read outside the try, so an error from reading the file passes on unchanged; only parse
    // errors get the file name put in front of their line number.
    const std::string text = ReadFileText(file);
    try {
        return Parse(text);
    } catch (const FormatError& error) {
        throw FormatError("input recording " + file.string() + ", " + error.what());
    }
}

std::string InputRecording::ToText() const {
    std::string text = std::string(kHeader) + "\n";
    for (const Entry& entry : entries_) text += std::to_string(entry.frame) + " " + FormatEvent(entry.event) + "\n";
    return text;
}

void InputRecording::Save(const std::filesystem::path& file) const {
    // Held in a local because Write is given a pointer into it.
    const std::string text = ToText();
    FileReplacement::Write(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void InputRecording::Add(std::uint64_t frame, InputEvent event) {
    // The same order rule as in Parse, but here it is the caller's mistake and not the file's. It
    // throws before adding, so the recording stays as it was.
    if (!entries_.empty() && frame < entries_.back().frame) {
        throw ArgumentError("input recording: frame " + std::to_string(frame) + " comes after frame " +
                            std::to_string(entries_.back().frame));
    }
    entries_.push_back({frame, std::move(event)});
}

// Sends each entry once, up to and including the given frame, so skipped frames are caught up.
// With entries at 3, 3 and 5, Feed(4) sends two and Feed(5) the last. The index moves on before
// the sink runs, so an event whose sink throws is not sent again.
void InputReplay::Feed(std::uint64_t frame, const InputSink& sink) {
    const auto& entries = recording_.entries();
    while (next_ < entries.size() && entries[next_].frame <= frame) sink(entries[next_++].event);
}

}  // namespace quarnel::platform
