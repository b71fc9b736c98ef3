// Random whole sessions for tavix (session_lines.cpp): a few stored functions, then command
// lines with what they wait for, mostly ended by end. The same seed gives the same session.
// usage: session_generator <seed> [lines]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "session_lines.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: session_generator <seed> [lines]\n");
        return 2;
    }
    session_lines::seed(std::strtoull(argv[1], nullptr, 10));
    int lines = argc > 2 ? std::atoi(argv[2]) : 20 + session_lines::below(120);
    if (const char* name = session_lines::missing_command()) {
        std::fprintf(stderr, "session_generator: no argument forms for command %s\n", name);
        return 2;
    }
    // a few stored functions to list, run, edit and save
    for (int n = session_lines::below(5); n > 0; n--)
        std::printf("def %s\n", session_lines::expression().c_str());
    for (int i = 0; i < lines; i++) {
        std::string after;
        std::string line = session_lines::line(&after);
        std::printf("%s\n%s", line.c_str(), after.c_str());
    }
    if (session_lines::chance(80)) std::printf("end\n");
    return 0;
}
