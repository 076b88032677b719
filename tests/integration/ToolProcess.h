#pragma once

#include "integration/ChildProcess.h"

#include <string>
#include <vector>

namespace quarnel::integration {

// The built quarnel-tool with `args`; its output in `output` when given.
inline int Tool(std::vector<std::string> args, std::string* output = nullptr) {
    args.insert(args.begin(), QUARNEL_TOOL);
    return RunProgram(args, output);
}

// The tool with its error output joined to its output.
inline int ToolWithErrors(const std::vector<std::string>& args, std::string* output) {
    std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", QUARNEL_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, output);
}

}  // namespace quarnel::integration
