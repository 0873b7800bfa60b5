#pragma once
// The one kind of error this program raises: a message for the user, in UTF-8.
// Every handler lets it travel to the application's standard error report.

#include <stdexcept>
#include <string>

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};
