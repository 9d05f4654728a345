// The library's error texts: "Function, line N: message", one frame per line,
// innermost first. Line numbers are fixed per throw site and part of the
// interface, so every call passes a literal.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace Kiv {

inline std::string ErrorFrame(const char* function, int line, const char* message)
{
    return std::string(function) + ", line " + std::to_string(line) + ": " + message;
}

// An own failure of `function` at `line`.
[[noreturn]] inline void Fail(const char* function, int line, const char* message)
{
    throw std::runtime_error(ErrorFrame(function, line, message));
}

// Runs `body`; any std::exception leaving it (the function's own throws
// included) is rethrown as a runtime_error carrying the caught text, a
// newline and this function's frame. Other exceptions pass unchanged.
template <class Body>
decltype(auto) Guarded(const char* function, int line, const char* message, Body&& body)
{
    try {
        return std::forward<Body>(body)();
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(e.what()) + "\n" + ErrorFrame(function, line, message));
    }
}

} // namespace Kiv
