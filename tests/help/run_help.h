// Runs help_command in a child process with standard input and output redirected, so that
// key waits read from a script and the page text can be compared.
#pragma once

#include <string>

struct HelpRun {
    std::string output; // everything help printed
    std::string rest;   // the first line left on standard input afterwards
};

// keys: the bytes standard input holds before the line "REST".
HelpRun run_help(const char* argument, const std::string& keys);
