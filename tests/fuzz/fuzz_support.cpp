#include "tests/fuzz/fuzz_support.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include "funcs/funcs.h"
#include "platform/console.h"
#include "platform/input_bytes.h"
#include "platform/terminal.h"
#include "session/session.h"
#include "shell/shell.h"

#ifndef TAVIX_FUZZ_CONSTANTS
#error "TAVIX_FUZZ_CONSTANTS must name the built constants file"
#endif

// Files the code under test opens are kept in the scratch directory: a name with a directory
// in it is refused, and the constants file may only be read. libFuzzer itself, which writes
// its corpus and findings with mode "wb" (a mode the calculator never uses), goes through.
extern "C" std::FILE* __real_fopen(const char* name, const char* mode);
extern "C" std::FILE* __wrap_fopen(const char* name, const char* mode)
{
    if (std::strcmp(mode, "wb") == 0) return __real_fopen(name, mode);
    bool reading = mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
    if (std::strchr(name, '/') != nullptr
        || (!reading && std::strcmp(name, CONSTANTS_FILE_NAME) == 0)) {
        errno = EACCES;
        return nullptr;
    }
    return __real_fopen(name, mode);
}

static void copy_file(const char* from, const char* to)
{
    std::FILE* in = __real_fopen(from, "rb");
    std::FILE* out = __real_fopen(to, "wb");
    if (in == nullptr || out == nullptr) {
        std::fprintf(stderr, "cannot copy %s into the scratch directory\n", from);
        std::abort();
    }
    char bytes[4096];
    std::size_t n;
    while ((n = std::fread(bytes, 1, sizeof bytes, in)) > 0) std::fwrite(bytes, 1, n, out);
    std::fclose(in);
    std::fclose(out);
}

void fuzz_enter_scratch()
{
    char dir[] = "/tmp/tavix-fuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) std::abort();
    copy_file(TAVIX_FUZZ_CONSTANTS, CONSTANTS_FILE_NAME);
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0) std::abort();
    close(null);
}

void fuzz_clear_scratch()
{
    DIR* dir = opendir(".");
    if (dir == nullptr) return;
    while (struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0
            || std::strcmp(name, CONSTANTS_FILE_NAME) == 0)
            continue;
        unlink(name);
    }
    closedir(dir);
}

void fuzz_set_stdin(const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = tmpfile();
    if (f == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fflush(f);
    std::rewind(f);
    if (dup2(fileno(f), STDIN_FILENO) < 0) std::abort();
    std::fclose(f);
    input_reset();
}

static void on_alarm(int) { raise(SIGINT); }

void fuzz_arm_interrupts()
{
    struct sigaction action = {};
    action.sa_handler = on_alarm;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    struct itimerval timer = {};
    timer.it_value.tv_usec = 50000;
    timer.it_interval.tv_usec = 20000;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

void fuzz_disarm_interrupts()
{
    struct itimerval timer = {};
    setitimer(ITIMER_REAL, &timer, nullptr);
    interrupt_clear();
}

void fuzz_start_session(int precision)
{
    console_set_encoding(TextEncoding::Utf8);
    terminal_init();
    start_session(0, nullptr);
    session.precision = precision;
    load_constants(work_exponent());
}

void fuzz_write_file(const char* name, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = __real_fopen(name, "wb");
    if (f == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}
