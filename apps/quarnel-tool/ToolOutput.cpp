#include "ToolOutput.h"

#include "ToolCommands.h"
#include "resource/StoredFile.h"

namespace quarnel::tool {

namespace fs = std::filesystem;

namespace {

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
    StoredFile::WriteThrough(output, fill);
}

void WriteToolOutput(const fs::path& output, const std::vector<fs::path>& inputs, std::span<const std::uint8_t> bytes) {
    RefuseInputAsOutput(output, inputs);
    StoredFile::Write(output, bytes);
}

}  // namespace quarnel::tool
