// Writes into the user files: the name field, the flags, and failed writes reported once.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <fstream>
#include <sstream>
#include <string>

#include "log_shape.h"
#include "platform/console.h"
#include "session/messages.h"
#include "shell/commands.h"
#include "support/test_support.h"

// Each test works in its own scratch directory with the session's two user files reset to closed,
// and compares three things: the fields of the UserFile, the text sent to the console, and the
// bytes on disk. Tests that open a local UserFile close its handle themselves, while those that go
// through the session leave that to TearDown. Console text is collected over a whole action, so a
// message told twice makes the comparison fail.
class UserFiles : public ::testing::Test {
  protected:
    ScratchDirectory scratch{"tavix_files"};
    void SetUp() override {
        // The expected messages are UTF-8 literals compared byte for byte with the captured
        // output.
        console_set_encoding(TextEncoding::Utf8);
        ASSERT_TRUE(scratch.enter());
        // The session outlives a test, so a name or flag left by an earlier one is wiped here. The
        // assignment closes nothing; it relies on TearDown having done so.
        session.result = UserFile{nullptr, '0', "", false};
        session.log = UserFile{nullptr, '0', "", false};
    }
    void TearDown() override { close_user_files(); }
    // The action is a plain function pointer, so a lambda passed here cannot capture: it reaches
    // its data through the session or a static. The console is flushed before the capture ends, or
    // text still held back would be missing from the string.
    std::string captured(void (*action)()) {
        ::testing::internal::CaptureStdout();
        action();
        con_flush();
        return ::testing::internal::GetCapturedStdout();
    }
};

// A name is never cut: a cut one names another file.
TEST_F(UserFiles, NameStopsAtABlankOnly) {
    // Opening with "a" creates a file but not its directory, which the third name needs.
    ASSERT_EQ(mkdir("abcdefghijk", 0777), 0);
    // Leading blanks are skipped and the next blank ends the name, so "  kekka.fil more words"
    // gives "kekka.fil". A '|' does not end it, as the last row shows.
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"  kekka.fil more words", "kekka.fil"},
        {"abcdefghijklmnopqrstuvwxyz0123456789ABCD", "abcdefghijklmnopqrstuvwxyz0123456789ABCD"},
        {"abcdefghijk/results-of-the-long-run.txt", "abcdefghijk/results-of-the-long-run.txt"},
        {"あああああああああああああ", "あああああああああああああ"}, // 39 bytes
        {"out.txt|dispn", "out.txt|dispn"},
    };
    for (const auto& c : cases) {
        UserFile file{nullptr, '0', "", false};
        ASSERT_TRUE(open_user_file(&file, c.text, "a")) << c.text;
        EXPECT_STREQ(file.name, c.name);
        EXPECT_EQ(file.flag, '1');
        std::fclose(file.handle);
        EXPECT_EQ(access(c.name, F_OK), 0) << c.name;
    }
}

TEST_F(UserFiles, ACommandLineNameIsTakenWholeBlanksAndAll) {
    UserFile file{nullptr, '0', "", false};
    ASSERT_TRUE(open_named_user_file(&file, "my results.txt", "a"));
    EXPECT_STREQ(file.name, "my results.txt");
    std::fclose(file.handle);
    EXPECT_EQ(access("my results.txt", F_OK), 0);
    // Had the name been split at its blank, a file "my" would have been made.
    EXPECT_NE(access("my", F_OK), 0);
    // This many characters need one byte more for the ending zero. Such a name is refused, not
    // cut, and the field is emptied of the name before it.
    std::string too_long(NAME_FIELD_BYTES, 'n');
    EXPECT_FALSE(open_named_user_file(&file, too_long.c_str(), "a"));
    EXPECT_STREQ(file.name, "");
}

// Nothing but a regular file takes values: a device, a directory or a fifo is refused with
// the message of a failed open, and nothing is left open.
TEST_F(UserFiles, ANameThatIsNotARegularFileIsRefused) {
    ASSERT_EQ(mkdir("folder", 0777), 0);
    // A plain open of a fifo for writing waits for a reader, and none comes here, so a check made
    // only after such an open would hang the test.
    ASSERT_EQ(mkfifo("fifo", 0666), 0);
    // The link itself is no device, so the check has to look at what it leads to.
    ASSERT_EQ(symlink("/dev/full", "full-link"), 0);
    for (const char* name : {"/dev/null", "/dev/zero", "folder", "fifo", "full-link"}) {
        session.result = UserFile{nullptr, '0', "", false};
        session.log = UserFile{nullptr, '0', "", false};
        // Static, so that the lambda can use it without a capture; assigned separately because a
        // static's initialiser would run for the first name only.
        static const char* current;
        current = name;
        std::string out = captured([] {
            report(openr_command(current));
            report(openl_command(current));
        });
        // The message comes twice, once for each command, with no newline between.
        EXPECT_EQ(out, "ｅｒｒｏｒ　オープンできませんｅｒｒｏｒ　オープンできません") << name;
        EXPECT_EQ(session.result.handle, nullptr) << name;
        EXPECT_EQ(session.log.flag, '0') << name;
    }
}

TEST_F(UserFiles, AFailedOpenKeepsTheNameAndTheFlag) {
    UserFile file{nullptr, '0', "", false};
    EXPECT_FALSE(open_user_file(&file, "", "a"));
    EXPECT_FALSE(open_user_file(&file, "no/such/dir/file", "a"));
    // The name is stored before the open is tried, so after a failure the field tells which file
    // was meant.
    EXPECT_STREQ(file.name, "no/such/dir/file");
    EXPECT_EQ(file.flag, '0');
    EXPECT_EQ(file.handle, nullptr);
}

TEST_F(UserFiles, WritesAreAppendedAndFlushed) {
    { std::ofstream("kekka.fil") << "before\n"; }
    openr_command(" kekka.fil");
    user_file_print(&session.result, "数 値 ＝ ");
    // The length counts, not the text's end: 2 bytes of "+1|" leave the '|' out of the file.
    user_file_bytes(&session.result, "+1|", 2);
    // The file is read below while still open, so buffered text has to reach it first.
    flush_user_files();
    EXPECT_EQ(read_whole("kekka.fil"), "before\n数 値 ＝ +1");
}

TEST_F(UserFiles, AFileNotInUseIsPassedOverSilently) {
    std::string out = captured([] {
        user_file_print(&session.result, "x");
        user_file_bytes(&session.log, "x", 1);
        flush_user_files();
    });
    EXPECT_EQ(out, "");
}

// A full disk, met as a file already past the size limit of the process: every append fails.
TEST_F(UserFiles, AFullDiskIsReportedOnce) {
    // The temporary stream closes at the end of this statement, so all 8192 bytes are on disk
    // before the limit of 4096 applies.
    std::ofstream("full.txt", std::ios::binary) << std::string(8192, 'x');
    struct rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Only the soft limit drops; keeping the hard one lets the old limit be restored without
    // privileges.
    struct rlimit limit = {4096, before.rlim_max};
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error instead.
    void (*was)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string out = captured([] {
        openr_command("full.txt");
        // Three failing rounds and then a close: the first failure is told, the others stay
        // silent.
        for (int i = 0; i < 3; ++i) {
            user_file_print(&session.result, "value");
            flush_user_files();
        }
        close_user_files();
    });
    // Limit and signal handling belong to the whole process, so both are put back before other
    // tests write files.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, was);
    EXPECT_EQ(out, "\nｅｒｒｏｒ　ファイルに書き込めません  full.txt");
    EXPECT_EQ(read_whole("full.txt"), std::string(8192, 'x'));
}

TEST_F(UserFiles, AFileRemovedWhileOpenIsReportedOnce) {
    std::string out = captured([] {
        openl_command("gone.log");
        // An open handle to a removed file still takes writes without error, so the loss cannot be
        // learned from a failed write.
        unlink("gone.log");
        log_line("3.14");
        flush_user_files();
        log_line("end");
        flush_user_files();
    });
    EXPECT_EQ(out, "\nｅｒｒｏｒ　ファイルに書き込めません  gone.log");
}

TEST_F(UserFiles, OpenTwiceAndCloseWhenClosed) {
    std::string out = captured([] {
        report(openr_command("a.txt"));
        report(openr_command("b.txt"));
        report(closer_command());
        report(closer_command());
        report(openl_command(""));
        report(closel_command());
    });
    // Six reports give four messages: the first open and the first close succeed and print
    // nothing.
    EXPECT_EQ(out, "ｅｒｒｏｒ　既にオープンされています"
                   "ｅｒｒｏｒ　オープンされていません"
                   "ｅｒｒｏｒ　オープンできません"
                   "ｅｒｒｏｒ　オープンされていません");
    // The refused open of b.txt leaves the name alone, and so does the close.
    EXPECT_STREQ(session.result.name, "a.txt");
    EXPECT_EQ(session.result.flag, '0');
}

TEST_F(UserFiles, ALogRecordIsStampedLine) {
    openl_command("kekka.log");
    log_line("3.14");
    log_line("put a|disp a");
    flush_user_files();
    std::string log = read_whole("kekka.log");
    // A record starts with its newline and ends without one, so the file's last line is left open.
    EXPECT_TRUE(matches_log(log, std::string("\n") + STAMP + "-3.14\n" + STAMP + "-put a|disp a"))
        << log;
    // From here the matcher itself is tried: a day padded with a blank, one character too many, a
    // small first letter and a '.' for a ':' must each fail.
    const std::string record = std::string("\n") + STAMP + "-x";
    EXPECT_TRUE(matches_log("\nTue Jan 01 00:00:00 1970-x", record));
    EXPECT_FALSE(matches_log("\nTue Jan  1 00:00:00 1970-x", record));
    EXPECT_FALSE(matches_log("\nTue Jan 01 00:00:00 1970-xy", record));
    EXPECT_FALSE(matches_log("\ntue Jan 01 00:00:00 1970-x", record));
    EXPECT_FALSE(matches_log("\nTue Jan 01 00.00:00 1970-x", record));
}
