#include "ToolOutput.h"

#include "ToolCommands.h"
#include "resource/StoredFile.h"

namespace quarnel::tool {

namespace fs = std::filesystem;

void WriteToolOutput(const fs::path& output, const std::vector<fs::path>& inputs,
                     const std::function<void(const fs::path& partial)>& fill) {
    for (const fs::path& input : inputs) {
        std::error_code error;
        if (fs::equivalent(input, output, error)) {
            throw ToolError(output.string() + " is also an input; write the output to another file");
        }
    }
    StoredFile::WriteThrough(output, fill);
}

}  // namespace quarnel::tool
