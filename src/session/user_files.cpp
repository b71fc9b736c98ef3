// The result file and the log file: opening and closing them, the log writer, and every
// write into a user file, with a failed write reported once instead of lost silently.
#include <sys/stat.h>

#include <cstring>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "session/arguments.h"
#include "session/messages.h"
#include "session/user_files.h"

constexpr int STAMP_CHARS = 24;

static bool file_in_use(const UserFile* file) {
    return file->handle != nullptr && file->flag == '1';
}

static void report_write_failure(UserFile* file) {
    if (file->write_failed) return;
    file->write_failed = true;
    report_name(ST_WRITE_FAILED, file->name);
}

void user_file_print(UserFile* file, const char* text) {
    if (!file_in_use(file)) return;
    if (!file_print(file->handle, text)) report_write_failure(file);
}

void user_file_bytes(UserFile* file, const char* bytes, int n) {
    if (!file_in_use(file) || n <= 0) return;
    if (!file_write_bytes(file->handle, bytes, static_cast<std::size_t>(n)))
        report_write_failure(file);
}

// Records the name (n bytes at name) and opens it. The name is kept whole: a name cut short
// would write to another file.
static bool open_user_file_of(UserFile* file, const char* name, std::size_t n, const char* mode) {
    if (n >= sizeof file->name) {
        file->name[0] = '\0';
        return false;
    }
    std::memcpy(file->name, name, n);
    file->name[n] = '\0';
    // only a regular file: a device or a fifo could hang the run or swallow the values
    std::FILE* f = n > 0 ? open_regular_file(file->name, mode) : nullptr;
    if (f == nullptr) return false;
    file->handle = f;
    file->flag = '1';
    file->write_failed = false;
    return true;
}

bool open_named_user_file(UserFile* file, const char* name, const char* mode) {
    return open_user_file_of(file, name, std::strlen(name), mode);
}

bool open_user_file(UserFile* file, const char* text, const char* mode) {
    const char* p = skip_spaces(text);
    std::size_t n = 0;
    while (p[n] != '\0' && p[n] != ' ')
        ++n;
    return open_user_file_of(file, p, n, mode);
}

static Status open_command(UserFile* file, const char* arg) {
    if (file->handle != nullptr) return ST_ALREADY_OPEN;
    return open_user_file(file, arg, "a") ? ST_OK : ST_CANNOT_OPEN;
}

Status openr_command(const char* arg) {
    return open_command(&session.result, arg);
}
Status openl_command(const char* arg) {
    return open_command(&session.log, arg);
}

// Closing flushes what is still buffered, so a failure there is a lost write too.
static void close_file(UserFile* file) {
    if (std::fclose(file->handle) != 0) report_write_failure(file);
    file->handle = nullptr;
    file->flag = '0';
}

static Status close_command(UserFile* file) {
    if (file->handle == nullptr) return ST_NOT_OPEN;
    close_file(file);
    return ST_OK;
}

Status closer_command() {
    return close_command(&session.result);
}
Status closel_command() {
    return close_command(&session.log);
}

void log_line(const char* line) {
    if (!file_in_use(&session.log)) return;
    char stamp[STAMP_CHARS + 1];
    clock_stamp(stamp);
    std::snprintf(chwrk, PRSIZE, "\n%.24s-", stamp);
    user_file_print(&session.log, chwrk);
    user_file_bytes(&session.log, line, static_cast<int>(std::strlen(line)));
}

// A file removed while it is open takes every later write with it: that counts as a
// failure too.
static bool file_still_named(std::FILE* f) {
    struct stat st;
    return fstat(fileno(f), &st) != 0 || st.st_nlink > 0;
}

static void flush_file(UserFile* file) {
    if (file->handle == nullptr) return;
    if (std::fflush(file->handle) != 0 || !file_still_named(file->handle))
        report_write_failure(file);
}

void flush_user_files() {
    flush_file(&session.result);
    flush_file(&session.log);
}

void close_user_files() {
    if (session.result.handle != nullptr) close_file(&session.result);
    if (session.log.handle != nullptr) close_file(&session.log);
}
