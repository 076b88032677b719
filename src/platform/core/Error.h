#pragma once

#include <stdexcept>
#include <string>

namespace quarnel::platform {

// Base of every error a platform or host operation throws. The message is a
// finished log line: callers at the boundary log it as is.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IoError : public Error {
public:
    using Error::Error;
};

class NetError : public Error {
public:
    using Error::Error;
};

class FormatError : public Error {
public:
    using Error::Error;
};

class ArgumentError : public Error {
public:
    using Error::Error;
};

class StateError : public Error {
public:
    using Error::Error;
};

// A missing or malformed build configuration: stops the start.
class ConfigError : public Error {
public:
    using Error::Error;
};

}  // namespace quarnel::platform
