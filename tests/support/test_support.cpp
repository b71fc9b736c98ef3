// What many tests share: whole files read and written, scratch folders, tavix run on an input,
// process states.
#include "support/test_support.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

// Gives tests file access, disposable directories and program runs through plain POSIX calls and
// the shell. The whole-file helpers underlie the rest: process_state parses what read_whole
// returns, and run_tavix stores its input with write_whole before the shell redirects it.
char process_state(int pid) {
    std::string stat = read_whole("/proc/" + std::to_string(pid) + "/stat");
    // The command name may itself contain ')', so the last one is sought: in "42 (a) b) S 1" the
    // state follows two characters later.
    std::size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : '?';
}

std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_whole(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    for (dirent* e = d != nullptr ? readdir(d) : nullptr; e != nullptr; e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.push_back(e->d_name);
    if (d != nullptr) closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

ScratchDirectory::ScratchDirectory(const std::string& prefix) {
    std::string pattern = ::testing::TempDir() + prefix + "_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no scratch directory " << pattern;
    // mkdtemp has replaced the X's in pattern itself, so this is the real name.
    dir_ = pattern + "/";
}

ScratchDirectory::~ScratchDirectory() {
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) ADD_FAILURE() << previous_;
    if (std::system(("rm -rf '" + dir_ + "'").c_str()) != 0) ADD_FAILURE() << "rm -rf " << dir_;
}

void ScratchDirectory::write(const std::string& name, const std::string& bytes) const {
    write_whole(file(name), bytes);
}

bool ScratchDirectory::enter() {
    char here[4096];
    // Only the first call records the directory, so entering twice still returns to the original.
    if (previous_.empty() && getcwd(here, sizeof here) != nullptr) previous_ = here;
    return chdir(dir_.c_str()) == 0;
}

int run_tavix(const std::string& program, const std::string& dir, const std::string& input,
              const TavixRun& how) {
    write_whole(dir + "typed.in", input);
    // "&1" follows the redirection of standard output, so errors join console.out; a relative name
    // lands in dir.
    std::string errors = how.errors.empty() ? "&1" : " " + how.errors;
    std::string command = "cd '" + dir + "' && " + how.before + "LC_ALL=C.UTF-8 " + how.wrapper +
                          " '" + program + "' " + how.args + " < typed.in > console.out 2>" +
                          errors;
    int status = std::system(command.c_str());
    // The shell already reports a killed child as 128 + signal, for example 137 for SIGKILL; the
    // second branch covers the shell itself being killed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
