// What many tests need: a file's bytes, a scratch directory of their own, and tavix run on a
// typed session in it.
#pragma once

#include <string>
#include <vector>

std::string read_whole(const std::string& path); // "" when the file cannot be read
void write_whole(const std::string& path, const std::string& bytes);
// The names in a folder (without . and ..), sorted: what a run left there.
std::vector<std::string> names_in(const std::string& dir);

// A fresh directory under the test's temporary directory, removed with everything in it when
// the object goes. enter() makes it the working directory until then.
class ScratchDirectory {
  public:
    explicit ScratchDirectory(const std::string& prefix = "tavix");
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return dir_; } // ends with "/"
    std::string file(const std::string& name) const { return dir_ + name; }
    std::string read(const std::string& name) const { return read_whole(file(name)); }
    void write(const std::string& name, const std::string& bytes) const;
    bool enter(); // false when the directory cannot be entered

  private:
    std::string dir_;
    std::string previous_;
};

// How long a terminal test waits for what it expects to see before it fails: generous, so
// that a machine under load is no failure. Nothing waits for a fixed time instead.
constexpr int TERMINAL_WAIT_MS = 30000;
// The state letter of a process ('S' while it sleeps in a wait, 'R' while it runs, 'T' while
// it is stopped), or '?' when there is none.
char process_state(int pid);

// How run_tavix runs the program.
struct TavixRun {
    std::string args;    // the command-line arguments
    std::string before;  // shell words in front of the command ("ulimit -f 1024 && ")
    std::string wrapper; // a program that runs it ("timeout 20")
    std::string errors;  // the file of the error output; "" for console.out
};

// Runs program in dir, with LC_ALL=C.UTF-8, standard input from the bytes of input (kept as
// typed.in) and the console output in console.out. Returns the exit status, 128 + the signal
// for a killed run.
int run_tavix(const std::string& program, const std::string& dir, const std::string& input,
              const TavixRun& how = {});
