// Parsing the command line: one table gives getopt_long its options and --help its lines.
#include <cstdio>
#include <cstring>
#include <getopt.h>

#include "platform/options.h"

#ifndef TAVIX_VERSION
#error "TAVIX_VERSION must give the program's version"
#endif

// The codes of the options without a letter; a lettered option's code is its letter.
enum LongOnlyCode { OPT_ENCODING = 256, OPT_SCALE, OPT_DISPSIZE, OPT_MEMSIZE, OPT_NO_HISTORY };
constexpr int OPT_FILE_NAME = 1; // getopt's code for an argument that is no option

struct OptionRow {
    int code;
    char letter;       // 0: no short form
    const char* name;  // the long form; nullptr: none
    const char* value; // what the option takes; nullptr: nothing
    bool repeated;     // may be given again and again
    const char* gloss; // its line in --help; a "\n" goes on below it
};

static const OptionRow OPTION_ROWS[] = {
    {OPT_ENCODING, 0, "encoding", "utf8|sjis", false,
     "the encoding of the console and of the files\n"
     "(default: Shift-JIS when the locale uses it, else UTF-8)"},
    {'q', 'q', "quiet", nullptr, false, "no banner and no status display at start-up"},
    {'p', 'p', "plain", nullptr, false,
     "show values as scripts read them: 42, -0.5, 1.5e+80\n"
     "(the result and log files keep their form)"},
    {OPT_SCALE, 0, "scale", "N", false, "start with N groups of eight places (0 to 50)"},
    {OPT_DISPSIZE, 0, "dispsize", "N", false, "start showing up to N digits (10 to 464)"},
    {OPT_MEMSIZE, 0, "memsize", "N", false, "start with memories of N words (10 to 509)"},
    {'e', 'e', nullptr, "LINE", true, "run LINE as a typed command line (may be repeated)"},
    {'f', 'f', nullptr, "FILE", true, "run the lines of FILE ('-' for standard input)"},
    {OPT_NO_HISTORY, 0, "no-history", nullptr, false,
     "neither read nor keep the history of the lines typed"},
    {'h', 'h', "help", nullptr, false, "show this text and end"},
    {'V', 'V', "version", nullptr, false, "show the version and end"},
};
constexpr int OPTION_COUNT = sizeof OPTION_ROWS / sizeof OPTION_ROWS[0];

// getopt_long's view of the table: "-" first hands file names back in order (nothing is
// permuted), ":" tells a missing argument from an unknown option.
struct GetoptTables {
    char letters[3 + 2 * OPTION_COUNT];
    option names[OPTION_COUNT + 1];
};

static void build_getopt_tables(GetoptTables* t) {
    int at = 0, named = 0;
    t->letters[at++] = '-';
    t->letters[at++] = ':';
    for (const OptionRow& row : OPTION_ROWS) {
        if (row.letter != 0) {
            t->letters[at++] = row.letter;
            if (row.value != nullptr) t->letters[at++] = ':';
        }
        if (row.name != nullptr)
            t->names[named++] = {row.name, row.value != nullptr ? required_argument : no_argument,
                                 nullptr, row.code};
    }
    t->letters[at] = '\0';
    t->names[named] = {nullptr, 0, nullptr, 0};
}

// The result is false in every case, so a caller can report and give up in one return. For "--foo"
// the text is "tavix: unknown option: --foo (try tavix --help)".
static bool fail(ProgramOptions* options, const char* what, const char* arg) {
    std::snprintf(options->error, sizeof options->error, "tavix: %s: %s (try tavix --help)", what,
                  arg);
    return false;
}

static bool take_encoding(ProgramOptions* options, const char* value) {
    if (std::strcmp(value, "utf8") == 0)
        options->encoding = TextEncoding::Utf8;
    else if (std::strcmp(value, "sjis") == 0)
        options->encoding = TextEncoding::ShiftJis;
    else
        return fail(options, "unknown encoding (utf8 or sjis)", value);
    options->encoding_given = true;
    return true;
}

// -e LINE or -f FILE: a piece of the script.
static bool take_script_source(ProgramOptions* options, bool is_file, const char* arg) {
    if (options->script_count == SCRIPT_SOURCES_MAX)
        return fail(options, "too many -e and -f options", is_file ? "-f" : "-e");
    options->script[options->script_count++] = ScriptSource{is_file, arg};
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

static bool take_option(ProgramOptions* options, int code, const char* value) {
    switch (code) {
    case OPT_FILE_NAME:
        return take_file(options, value);
    case OPT_ENCODING:
        return take_encoding(options, value);
    case 'e':
    case 'f':
        return take_script_source(options, code == 'f', value);
    case OPT_SCALE:
        options->settings.scale = value;
        break;
    case OPT_DISPSIZE:
        options->settings.dispsize = value;
        break;
    case OPT_MEMSIZE:
        options->settings.memsize = value;
        break;
    case 'q':
        options->quiet = true;
        break;
    case 'p':
        options->plain = true;
        break;
    case OPT_NO_HISTORY:
        options->no_history = true;
        break;
    case 'h':
        options->help = true;
        break;
    default: // 'V'
        options->version = true;
        break;
    }
    return true;
}

// getopt_long also takes a long option cut short ("--no-hist"); we do not, so that a later
// option cannot change what a script's shortened one meant.
static bool spelled_whole(const char* arg, const char* name) {
    std::size_t n = std::strlen(name);
    return std::strncmp(arg + 2, name, n) == 0 && (arg[2 + n] == '\0' || arg[2 + n] == '=');
}

// The option that getopt_long refused, as the user wrote it: "-x" for a letter.
static bool fail_refused(ProgramOptions* options, int code, const char* arg) {
    const char* what = code == ':' ? "option needs an argument" : "unknown option";
    if (std::strncmp(arg, "--", 2) != 0) {
        char letter[3] = {'-', static_cast<char>(optopt), '\0'};
        return fail(options, what, letter);
    }
    char name[OPTION_ERROR_BYTES / 2];
    std::snprintf(name, sizeof name, "%.*s", static_cast<int>(std::strcspn(arg, "=")), arg);
    return fail(options, what, name);
}

bool parse_options(int argc, const char* const* argv, ProgramOptions* options) {
    *options = ProgramOptions{};
    options->encoding = TextEncoding::Utf8;
    GetoptTables tables;
    build_getopt_tables(&tables);
    // In the order given ("-" first) getopt_long never permutes argv.
    char* const* args = const_cast<char* const*>(argv);
    opterr = 0;
    optind = 0; // a fresh scan, also when called again
    for (;;) {
        int at = optind < 1 ? 1 : optind;
        const char* arg = at < argc ? argv[at] : ""; // a long option is this whole word
        int row = -1;
        int code = getopt_long(argc, args, tables.letters, tables.names, &row);
        if (code == -1) break;
        if (code == '?' || code == ':') return fail_refused(options, code, arg);
        if (row >= 0 && !spelled_whole(arg, tables.names[row].name))
            return fail_refused(options, '?', arg);
        if (!take_option(options, code, optarg)) return false;
    }
    for (int i = optind; i < argc; i++) // after "--"
        take_file(options, argv[i]);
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

static const char USAGE_TAIL[] =
    "With -e or -f tavix runs a script: its lines in the order given, then it ends\n"
    "as at 'end'. No banner, status display or prompt is shown; a result is\n"
    "printed as its value alone, on a line of its own; a failed line is reported\n"
    "on standard error as 'tavix: LINE-NUMBER: message', the lines counted through\n"
    "the whole script. A dialogue (scale, dispsize, memsize, clear) takes its\n"
    "answer from the script's next line; an answer it refuses fails that line and\n"
    "changes nothing. pause takes 'c' or 'x' as a line; the other key waits take\n"
    "nothing. The exit status is 1 when a line failed, a named file could not be\n"
    "opened or the output could not be written, else 0; 2 for a bad command line,\n"
    "a refused --scale, --dispsize or --memsize, or a script file that cannot be\n"
    "read.\n"
    "\n"
    "The result file and the log file are opened for appending; the\n"
    "function-definition file is only named, for savex, loadx and dispx. A file\n"
    "name is kept whole, and the status display (inf) shows it whole.\n"
    "A command line is at most 127 bytes; a longer one is refused.\n" PROMPT_EDITING_TEXT
    "Ctrl-C clears the line being typed or stops a computation or a replay; it\n"
    "never ends the run. 'end' or Ctrl-D at an empty prompt ends it.\n"
    "Type 'help' at the prompt for the commands.\n";

constexpr int USAGE_BYTES = 4096;
constexpr int USAGE_WIDTH = 79;
constexpr int GLOSS_COLUMN = 24;
static const char USAGE_START[] = "usage: tavix";

struct UsageText {
    char text[USAGE_BYTES];
    int length;
    int line_start; // where the line being written began
};

static void add_text(UsageText* u, const char* text) {
    int room = USAGE_BYTES - u->length;
    int n = std::snprintf(u->text + u->length, static_cast<std::size_t>(room), "%s", text);
    u->length += n < room ? n : room - 1;
}

// "-q, --quiet", "--scale=N", "-e LINE": how an option is written.
static void option_label(const OptionRow& row, const char* between, char* out, int size) {
    int n = 0;
    if (row.letter != 0) n = std::snprintf(out, static_cast<std::size_t>(size), "-%c", row.letter);
    if (row.letter != 0 && row.name != nullptr)
        n += std::snprintf(out + n, size - n, "%s", between);
    if (row.name != nullptr) n += std::snprintf(out + n, size - n, "--%s", row.name);
    if (row.value != nullptr)
        std::snprintf(out + n, size - n, "%s%s", row.name != nullptr ? "=" : " ", row.value);
}

// A word of the synopsis, on a new line indented under the first when it does not fit.
static void add_synopsis_word(UsageText* u, const char* word) {
    if (u->length - u->line_start + 1 + static_cast<int>(std::strlen(word)) > USAGE_WIDTH) {
        add_text(u, "\n");
        u->line_start = u->length;
        add_text(u, "            "); // under the word after "usage: tavix"
    }
    add_text(u, " ");
    add_text(u, word);
}

static void add_synopsis(UsageText* u) {
    add_text(u, USAGE_START);
    char label[64], word[72];
    for (const OptionRow& row : OPTION_ROWS) {
        option_label(row, "|", label, sizeof label);
        std::snprintf(word, sizeof word, "[%s]%s", label, row.repeated ? "..." : "");
        add_synopsis_word(u, word);
    }
    add_synopsis_word(u, "[--]");
    add_synopsis_word(u, "[result-file [log-file [function-file]]]");
    add_text(u, "\n");
}

// "  LABEL" and the gloss from GLOSS_COLUMN on, each of its further lines there too.
static void add_option_line(UsageText* u, const char* label, const char* gloss) {
    char line[160];
    int column = std::snprintf(line, sizeof line, "  %s", label);
    add_text(u, line);
    if (column + 2 > GLOSS_COLUMN) {
        add_text(u, "\n");
        column = 0;
    }
    for (const char* g = gloss; *g != '\0';) {
        int length = static_cast<int>(std::strcspn(g, "\n"));
        std::snprintf(line, sizeof line, "%*s%.*s\n", GLOSS_COLUMN - column, "", length, g);
        add_text(u, line);
        column = 0;
        g += length + (g[length] == '\n' ? 1 : 0);
    }
}

static void build_usage(UsageText* u) {
    add_synopsis(u);
    add_text(u, "\nA calculator for decimal arithmetic with up to 400 places.\n\n");
    char label[64];
    for (const OptionRow& row : OPTION_ROWS) {
        option_label(row, ", ", label, sizeof label);
        add_option_line(u, label, row.gloss);
    }
    add_option_line(u, "--", "the arguments after it are file names");
    add_text(u, "\n");
    add_text(u, USAGE_TAIL);
}

const char* usage_text() {
    static UsageText usage = {{}, 0, 0};
    if (usage.length == 0) build_usage(&usage);
    return usage.text;
}

const char* version_text() {
    return "tavix " TAVIX_VERSION "\n";
}
