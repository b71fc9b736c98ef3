// Parsing the command line.
#include <cstdio>
#include <cstring>

#include "platform/options.h"

#ifndef TAVIX_VERSION
#error "TAVIX_VERSION must give the program's version"
#endif

// Turns the command line into a ProgramOptions record and supplies the texts for --help and
// --version. parse_options walks the arguments once from left to right and hands each to
// take_option or take_file, which fill the record. An argument that cannot be taken leaves a
// message in options->error, and the false result travels back up and ends the walk. Nothing is
// printed or opened here: the caller acts on the flags, names and message.
static const char ENCODING_PREFIX[] = "--encoding=";

// The result is false in every case, so a caller can report and give up in one return. For "--foo"
// the text is "tavix: unknown option: --foo (try tavix --help)".
static bool fail(ProgramOptions* options, const char* what, const char* arg) {
    std::snprintf(options->error, sizeof options->error, "tavix: %s: %s (try tavix --help)", what,
                  arg);
    return false;
}

// The match is exact, so "UTF8" is refused. A refusal leaves the record unchanged and writes no
// message; take_option reports it with the whole argument.
static bool take_encoding(ProgramOptions* options, const char* value) {
    if (std::strcmp(value, "utf8") == 0)
        options->encoding = TextEncoding::Utf8;
    else if (std::strcmp(value, "sjis") == 0)
        options->encoding = TextEncoding::ShiftJis;
    else
        return false;
    // Tells an explicit --encoding=utf8 from the Utf8 that parse_options sets beforehand; the
    // encoding field alone is the same in both cases.
    options->encoding_given = true;
    return true;
}

// -e LINE or -f FILE: the argument after the option is a piece of the script.
static bool take_script_source(ProgramOptions* options, const char* option, const char* arg) {
    if (arg == nullptr) return fail(options, "option needs an argument", option);
    // Checked before the store below, so script_count never passes the end of the array.
    if (options->script_count == SCRIPT_SOURCES_MAX)
        return fail(options, "too many -e and -f options", option);
    bool is_file = option[1] == 'f';
    // Both kinds share one array, which keeps their order: "-e A -f B -e C" is stored as A, B, C.
    options->script[options->script_count++] = ScriptSource{is_file, arg};
    return true;
}

// Only the bare option matches: "-eLINE" in one argument ends up as an unknown option.
static bool is_script_option(const char* arg) {
    return std::strcmp(arg, "-e") == 0 || std::strcmp(arg, "-f") == 0;
}

// The argument at *i, which begins with "-" (a lone "-" is a file name and does not come
// here); -e and -f take the next one as well.
static bool take_option(ProgramOptions* options, int argc, const char* const* argv, int* i) {
    const char* arg = argv[*i];
    // Help and version only set a flag and the walk goes on, so "--help --foo" still fails on
    // --foo.
    if (std::strcmp(arg, "--help") == 0)
        options->help = true;
    else if (std::strcmp(arg, "-q") == 0 || std::strcmp(arg, "--quiet") == 0)
        options->quiet = true;
    else if (std::strcmp(arg, "--no-history") == 0)
        options->no_history = true;
    else if (std::strcmp(arg, "--version") == 0)
        options->version = true;
    else if (is_script_option(arg)) {
        // The next argument is taken whatever it looks like: in "-e -q", -q is the script line.
        // Moving *i keeps the loop from reading it again; when the option comes last, next is null
        // and take_script_source refuses it.
        const char* next = *i + 1 < argc ? argv[++*i] : nullptr;
        return take_script_source(options, arg, next);
    } else if (std::strncmp(arg, ENCODING_PREFIX, sizeof ENCODING_PREFIX - 1) == 0) {
        // sizeof counts the closing NUL, hence the - 1: the prefix has 11 characters and the value
        // starts at arg + 11.
        if (!take_encoding(options, arg + sizeof ENCODING_PREFIX - 1)) {
            return fail(options, "unknown encoding (utf8 or sjis)", arg);
        }
    } else {
        return fail(options, "unknown option", arg);
    }
    return true;
}

// A surplus name is not a parse error: it is dropped and flagged, and the first OPTION_FILES_MAX
// names stay in order.
static bool take_file(ProgramOptions* options, const char* arg) {
    if (options->file_count == OPTION_FILES_MAX) {
        options->too_many_files = true;
        return true;
    }
    options->files[options->file_count++] = arg;
    return true;
}

// On false, the record still holds whatever was taken before the bad argument.
bool parse_options(int argc, const char* const* argv, ProgramOptions* options) {
    *options = ProgramOptions{};
    options->encoding = TextEncoding::Utf8;
    bool options_ended = false;
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        bool ok;
        // Only the first "--" is a marker; after it, "-q" or another "--" is a file name.
        if (!options_ended && std::strcmp(arg, "--") == 0) {
            options_ended = true;
            ok = true;
        } else if (!options_ended && arg[0] == '-' && arg[1] != '\0') {
            ok = take_option(options, argc, argv, &i);
        } else {
            ok = take_file(options, arg);
        }
        if (!ok) return false;
    }
    return true;
}

// What the prompt does at a terminal depends on whether the build has the line editor.
#if TAVIX_LINE_EDITOR
#define PROMPT_EDITING_TEXT                                                                        \
    "At a terminal the line is edited with the arrow keys, Home and End, and Up\n"                 \
    "and Down recall the lines typed (Ctrl-R searches them as you type), Tab\n"                    \
    "completes names. The lines are kept for the next run in\n"                                    \
    "$XDG_STATE_HOME/tavix/history (~/.local/state/tavix/history when unset);\n"                   \
    "TAVIX_HISTORY names another file, and set empty it keeps none.\n"
#else
#define PROMPT_EDITING_TEXT                                                                        \
    "At a terminal the line is read as the terminal sends it: this build has no\n"                 \
    "line editor (it was built without libedit).\n"
#endif

// The pieces join at compile time, so PROMPT_EDITING_TEXT must stay a string literal in both
// builds.
const char* usage_text() {
    return "usage: tavix [--encoding=utf8|sjis] [-q|--quiet] [--no-history] [-e LINE]...\n"
           "             [-f FILE]... [--help] [--version] [--]\n"
           "             [result-file [log-file [function-file]]]\n"
           "\n"
           "A calculator for decimal arithmetic with up to 400 places.\n"
           "\n"
           "  --encoding=utf8|sjis  the encoding of the console and of the files\n"
           "                        (default: Shift-JIS when the locale uses it, else UTF-8)\n"
           "  -q, --quiet           no banner and no status display at start-up\n"
           "  -e LINE               run LINE as a typed command line (may be repeated)\n"
           "  -f FILE               run the lines of FILE ('-' for standard input)\n"
           "  --no-history          neither read nor keep the history of the lines typed\n"
           "  --help                show this text and end\n"
           "  --version             show the version and end\n"
           "  --                    the arguments after it are file names\n"
           "\n"
           "With -e or -f tavix runs a script: its lines in the order given, then it ends\n"
           "as at 'end'. No banner, status display or prompt is shown; a result is\n"
           "printed as its value alone, on a line of its own; a failed line is reported\n"
           "on standard error as 'tavix: LINE-NUMBER: message', the lines counted through\n"
           "the whole script. Dialogues and key waits read the script's next lines.\n"
           "The exit status is 1 when a line failed or the output could not be written,\n"
           "else 0; 2 for a bad command line or a script file that cannot be read.\n"
           "\n"
           "The result file and the log file are opened for appending; the\n"
           "function-definition file is only named, for savex, loadx and dispx. A file\n"
           "name is kept whole, and the status display (inf) shows it whole.\n"
           "A command line is at most 127 bytes; a longer one is refused.\n" PROMPT_EDITING_TEXT
           "Ctrl-C clears the line being typed or stops a computation or a replay; it\n"
           "never ends the run. 'end' or Ctrl-D at an empty prompt ends it.\n"
           "Type 'help' at the prompt for the commands.\n";
}

const char* version_text() {
    return "tavix " TAVIX_VERSION "\n";
}
