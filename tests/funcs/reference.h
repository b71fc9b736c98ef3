// Independent references: bc -l for the functions, GMP for exact integers.
#pragma once

#include <string>
#include <vector>

// Runs "bc -l" once over the lines (definitions may come first) at the given scale and returns
// one output line per printed value.
std::vector<std::string> bc_evaluate(const std::vector<std::string>& lines, int scale);

// bc's definitions of the functions it lacks, for use in the lines above.
extern const char* const BC_EXTRA_FUNCTIONS;

// |a - b| of two decimal texts, each truncated to `places` decimals, in units of 10^-places
// (saturated at 10^9). Accepts "+1.5", "-.25", "3", "-0".
long units_apart(const std::string& a, const std::string& b, int places);
