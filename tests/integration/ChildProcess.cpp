/*
 * Starts a program with its standard output on a pipe, hands that output back line by line and
 * collects the exit status. The constructor spawns the child and keeps the read end; ReadLine
 * fills pending_ from it and cuts lines off. Running and Stop share status_, which is set once the
 * child has been reaped and from then on answers in place of waitpid. RunProgram ties these
 * together: read first, then wait.
 */
#include "integration/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace quarnel::integration {
namespace {

// The pointers lead into argv's own strings, so argv must outlive the result; posix_spawnp needs
// the closing null.
std::vector<char*> Arguments(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    return args;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    auto args = Arguments(argv);
    const int failed = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    output_ = pipeEnds[0];
    // A constructor that throws gets no destructor call, so the read end is closed here.
    if (failed != 0) {
        ::close(output_);
        throw std::runtime_error("cannot start " + argv.at(0));
    }
}

ChildProcess::~ChildProcess() {
    if (Running()) {
        ::kill(pid_, SIGTERM);
        // Up to 50 waits of 20 ms give the child about one second to end by itself.
        for (int i = 0; i < 50 && Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (Running()) Stop(SIGKILL);
    }
    ::close(output_);
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd ready{output_, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the deadline decides.
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t count = ::read(output_, buffer, sizeof buffer);
        if (count <= 0) {
            if (pending_.empty()) return std::nullopt;
            // A last line without a newline is still returned; emptying pending_ makes the next
            // call return nullopt.
            return std::exchange(pending_, {});
        }
        pending_.append(buffer, static_cast<std::size_t>(count));
    }
}

bool ChildProcess::Running() {
    if (status_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

int ChildProcess::Stop(int signal) {
    if (!status_) {
        ::kill(pid_, signal);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        status_ = status;
    }
    return *status_;
}

int RunProgram(const std::vector<std::string>& argv, std::string* output) {
    ChildProcess child(argv);
    std::string all;
    while (auto line = child.ReadLine(std::chrono::seconds(60))) all += *line + "\n";
    // Signal 0 delivers nothing, so Stop merely waits for the exit.
    const int status = child.Stop(0);
    if (output) *output = all;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quarnel::integration
