// The recorded everyday results (tests/funcs/baseline/moderate_results.txt): lines of
// "precision|expression|shown text", "#" lines being comments.
#pragma once

#include <fstream>
#include <string>
#include <vector>

struct Recorded {
    std::string expression;
    std::string shown;
};

// The recorded cases of one precision, in file order.
inline std::vector<Recorded> recorded_at(const char* path, int precision) {
    std::vector<Recorded> cases;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t a = line.find('|');
        const std::size_t b = line.find('|', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        if (std::stoi(line.substr(0, a)) != precision) continue;
        cases.push_back({line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return cases;
}
