#pragma once
// Failures of the cleaning core. Each carries the exact text the user sees.
#include <stdexcept>
#include <string>

namespace orbelin {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The input file could not be opened for reading.
struct OpenError : Error {
    explicit OpenError(const std::string& path) : Error("Cannot open file " + path) {}
};

// Reading the opened input failed part way; never reported as a shorter file.
struct ReadError : Error {
    ReadError() : Error("Stream read error") {}
};

// Memory for the file's text could not be had (the platform's own words).
struct OutOfMemoryError : Error {
    OutOfMemoryError() : Error("Out of memory") {}
};

// The input cannot be decoded in the encoding its byte-order mark announces.
struct DecodeError : Error {
    explicit DecodeError(const std::string& path)
        : Error("Cannot read file " + path + ": UTF-16 text ends in half a character") {}
};

// The output file could not be created or replaced.
struct CreateError : Error {
    explicit CreateError(const std::string& path) : Error("Cannot create file " + path) {}
};

// Writing the output fell short (disk full, quota, I/O error).
struct WriteError : Error {
    WriteError() : Error("Stream write error") {}
};

// A line list refused a new line (out of memory or past its capacity).
struct InsertError : Error {
    InsertError() : Error("Unable to insert a line") {}
};

}  // namespace orbelin
