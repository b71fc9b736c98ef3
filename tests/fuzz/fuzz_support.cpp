// What the fuzz targets share: a scratch folder, standard input from the data, a watch on time.
#include "tests/fuzz/fuzz_support.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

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
extern "C" std::FILE* __wrap_fopen(const char* name, const char* mode) {
    if (std::strcmp(mode, "wb") == 0) return __real_fopen(name, mode);
    bool reading = mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
    if (std::strchr(name, '/') != nullptr ||
        (!reading && std::strcmp(name, CONSTANTS_FILE_NAME) == 0)) {
        errno = EACCES;
        return nullptr;
    }
    return __real_fopen(name, mode);
}

static void copy_file(const char* from, const char* to) {
    std::FILE* in = __real_fopen(from, "rb");
    std::FILE* out = __real_fopen(to, "wb");
    if (in == nullptr || out == nullptr) {
        std::fprintf(stderr, "cannot copy %s into the scratch directory\n", from);
        std::abort();
    }
    char bytes[4096];
    std::size_t n;
    while ((n = std::fread(bytes, 1, sizeof bytes, in)) > 0)
        std::fwrite(bytes, 1, n, out);
    std::fclose(in);
    std::fclose(out);
}

void fuzz_enter_scratch() {
    char dir[] = "/tmp/tavix-fuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) std::abort();
    copy_file(TAVIX_FUZZ_CONSTANTS, CONSTANTS_FILE_NAME);
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0) std::abort();
    close(null);
}

void fuzz_clear_scratch() {
    DIR* dir = opendir(".");
    if (dir == nullptr) return;
    while (struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 ||
            std::strcmp(name, CONSTANTS_FILE_NAME) == 0)
            continue;
        unlink(name);
    }
    closedir(dir);
}

void fuzz_set_stdin(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = tmpfile();
    if (f == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fflush(f);
    std::rewind(f);
    if (dup2(fileno(f), STDIN_FILENO) < 0) std::abort();
    std::fclose(f);
    input_reset();
}

static long long now_ms() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

static std::atomic<long long> input_began{0};
static std::atomic<long long> command_began{0}; // 0: no input under way

// A thread of its own: a hang may be a loop that never looks at a flag or a signal.
static void watch_commands() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        long long began = command_began.load();
        if (began == 0 || now_ms() - began <= FUZZ_COMMAND_LIMIT_MS) continue;
        char text[128];
        int n = std::snprintf(text, sizeof text,
                              "\nfuzz: a hang: one command has run for more than %d ms\n",
                              FUZZ_COMMAND_LIMIT_MS);
        ssize_t written = write(STDERR_FILENO, text, static_cast<std::size_t>(n));
        (void)written;
        std::abort(); // libFuzzer keeps the input as a crash
    }
}

void fuzz_watch_begin() {
    static std::once_flag started;
    std::call_once(started, [] { std::thread(watch_commands).detach(); });
    input_began = now_ms();
    command_began = input_began.load();
}

void fuzz_watch_command() {
    command_began = now_ms();
}

void fuzz_watch_end() {
    command_began = 0;
    interrupt_clear();
}

long long fuzz_input_ms() {
    return now_ms() - input_began;
}

void fuzz_terminal_init() {
    struct sigaction alarm;
    sigaction(SIGALRM, nullptr, &alarm);
    terminal_init();
    sigaction(SIGALRM, &alarm, nullptr);
}

void fuzz_start_session(int precision) {
    console_set_encoding(TextEncoding::Utf8);
    fuzz_terminal_init();
    start_session(0, nullptr);
    session.precision = precision;
    load_constants(work_exponent());
}

void fuzz_write_file(const char* name, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = __real_fopen(name, "wb");
    if (f == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}
