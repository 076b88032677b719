#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quarnel::integration {

// A program started by a test, its standard output readable line by line.
// The destructor stops it (SIGTERM, then SIGKILL) if it still runs.
class ChildProcess {
public:
    // Throws std::runtime_error when the program cannot be started.
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of output, nullopt at its end or after `timeout`.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Sends `signal` and waits; the exit status as waitpid reports it.
    int Stop(int signal);
    bool Running();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
    std::optional<int> status_;
};

// Runs a program to its end: its exit code (-1 when killed by a signal).
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

}  // namespace quarnel::integration
