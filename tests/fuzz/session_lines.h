// Random command lines for tavix from its command table, shared by the session generator and
// the key fuzzer. One random stream: seed it once, and the same seed gives the same lines.
#pragma once

#include <string>

namespace session_lines {

void seed(unsigned long long value);
// A number below n, and true in percent cases of a hundred, from the stream.
int below(int n);
bool chance(int percent);

// An expression of numbers, memories, functions and operators.
std::string expression(int depth = 0);
// A command line (one to five commands joined by "|"), without its line break; after holds
// what its commands wait for once it is entered (dialogue answers, keys).
std::string line(std::string* after);
// The name of a command of the table that has no argument forms here, or nullptr.
const char* missing_command();

} // namespace session_lines
