// Puts a pipe holding the given bytes in place of standard input for one test.
#pragma once

#include <string>
#include <unistd.h>

class StdinPipe {
  public:
    explicit StdinPipe(const std::string& bytes) {
        saved_ = dup(STDIN_FILENO);
        int fds[2];
        if (pipe(fds) != 0) return;
        // The bytes fit in the pipe's buffer, so the writer never waits for a reader.
        ssize_t written = write(fds[1], bytes.data(), bytes.size());
        (void)written;
        close(fds[1]);
        dup2(fds[0], STDIN_FILENO);
        close(fds[0]);
    }
    ~StdinPipe() {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
    }
    StdinPipe(const StdinPipe&) = delete;
    StdinPipe& operator=(const StdinPipe&) = delete;

  private:
    int saved_;
};
