// What the macros tests share: a filled store, keys fed to the program, captured output.
#include "macros_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "macros/store.h"
#include "platform/console.h"

void fill_store(const std::vector<std::string>& texts) {
    store_clear();
    for (const std::string& t : texts)
        ASSERT_EQ(store_define(t.c_str()), STORE_OK) << t;
}

std::vector<std::string> stored_functions() {
    std::vector<std::string> out;
    for (int n = 1; n <= store_count(); ++n)
        out.emplace_back(store_fetch(n));
    return out;
}

void feed_keys(const std::string& keys) {
    char path[] = "/tmp/tavix-keys-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    lseek(fd, 0, SEEK_SET);
    dup2(fd, STDIN_FILENO);
    close(fd);
    unlink(path);
}

void begin_capture() {
    con_flush();
    testing::internal::CaptureStdout();
}

std::string end_capture() {
    con_flush();
    return testing::internal::GetCapturedStdout();
}

// Keys come from a file, never from the terminal that runs the tests.
class NoTerminalInput : public testing::Environment {
  public:
    void SetUp() override {
        console_set_encoding(TextEncoding::Utf8);
        feed_keys("");
    }
};
static testing::Environment* const no_terminal_input =
    testing::AddGlobalTestEnvironment(new NoTerminalInput);
