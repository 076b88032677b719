#include "ToolOutput.h"

#include "ToolCommands.h"
#include "platform/core/FileReplacement.h"

#include <system_error>

namespace quarnel::tool {

namespace fs = std::filesystem;

namespace {

// `equivalent` follows links and sees hard links, so an output that is an
// input under another name is refused too; an output that does not exist yet
// cannot be an input.
void RefuseInputAsOutput(const fs::path& output, const std::vector<fs::path>& inputs) {
    for (const fs::path& input : inputs) {
        std::error_code error;
        if (fs::equivalent(input, output, error)) {
            throw ToolError(output.string() + " is also an input; write the output to another file");
        }
    }
}

}  // namespace

void WriteToolOutput(const fs::path& output, const std::vector<fs::path>& inputs,
                     const std::function<void(const fs::path& partial)>& fill) {
    RefuseInputAsOutput(output, inputs);
    platform::FileReplacement::WriteThrough(output, fill);
}

void WriteToolOutput(const fs::path& output, const std::vector<fs::path>& inputs, std::span<const std::uint8_t> bytes) {
    RefuseInputAsOutput(output, inputs);
    platform::FileReplacement::Write(output, bytes);
}

}  // namespace quarnel::tool
