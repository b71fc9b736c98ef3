// help_command run in a child process, its key waits read from a script and its pages kept.
#include "run_help.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "help/help.h"
#include "platform/console.h"
#include "shell/command_table.h"
#include "support/test_support.h"

// Runs help_command in a forked child whose standard input and output are temporary files. The
// parent writes the keys followed by a REST line, waits for the child, then splits its output at a
// mark. What stands after the mark is the next input line help left unread, which shows how many
// keys it consumed. The process id in the file names keeps parallel test runs apart.
static std::string temp_path(const char* what) {
    return std::string("/tmp/tavix_help_") + what + "_" + std::to_string(getpid());
}

static const char rest_mark[] = "\x01REST=";

[[noreturn]] static void run_child(const char* argument, const std::string& in_path,
                                   const std::string& out_path) {
    std::FILE* in = std::freopen(in_path.c_str(), "rb", stdin);
    std::FILE* out = std::freopen(out_path.c_str(), "wb", stdout);
    if (!in || !out) _exit(2);
    console_set_encoding(TextEncoding::Utf8);
    help_command(argument, command_table);
    char line[128];
    // With no line left to read, rest comes back empty.
    if (con_read_line(line, sizeof line) != LINE_OK) line[0] = '\0';
    con_write_bytes(rest_mark, sizeof rest_mark - 1);
    con_write_bytes(line, std::char_traits<char>::length(line));
    // _exit does not flush stdio, so the output has to be flushed here.
    con_flush();
    _exit(0);
}

HelpRun run_help(const char* argument, const std::string& keys) {
    std::string in_path = temp_path("in"), out_path = temp_path("out");
    write_whole(in_path, keys + "REST\n");
    // Text still buffered at the fork would be copied into the child and could be written twice.
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) run_child(argument, in_path, out_path);
    int status = 0;
    waitpid(child, &status, 0);
    std::string all = read_whole(out_path);
    std::remove(in_path.c_str());
    std::remove(out_path.c_str());
    HelpRun run;
    // The last mark counts, since the child writes it after all help output.
    std::size_t mark = all.rfind(rest_mark);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || mark == std::string::npos) {
        run.output = "child failed: " + all;
        return run;
    }
    run.output = all.substr(0, mark);
    run.rest = all.substr(mark + sizeof rest_mark - 1);
    return run;
}
