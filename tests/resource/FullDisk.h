#pragma once

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <filesystem>
#include <string>

namespace quarnel::testing {

// Lets at most about `bytes` be written into a folder while it lives: as
// root, a tmpfs of that size mounted over the (empty) folder; otherwise a
// file-size limit for this process, with SIGXFSZ ignored so writes past it
// fail with an error instead of ending the process.
class FullDisk {
public:
    FullDisk(std::filesystem::path folder, std::size_t bytes) : folder_(std::move(folder)) {
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (mounted_) return;
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
            return;
        }
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    rlimit previous_{};
    void (*previousSignal_)(int) = SIG_DFL;
};

}  // namespace quarnel::testing
