// Helpers of the function-command tests: a store filled from a list, the store as a list,
// the console output of a call, and keys fed through standard input.
#pragma once

#include <string>
#include <vector>

void fill_store(const std::vector<std::string>& texts); // empties the store first
std::vector<std::string> stored_functions();
// Standard input holds exactly these bytes until they are read (then its end).
void feed_keys(const std::string& keys);
void begin_capture();
std::string end_capture();
