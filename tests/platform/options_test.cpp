// The command-line options: what they parse to, their errors and the usage text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/options.h"

// One command line and the result expected of it. A row with ok false is compared only by return
// value and error text, so its other fields are mere fillers.
struct OptionsCase {
    std::vector<const char*> args; // after the program name
    bool ok;
    // Tells an encoding that was asked for from the default: "--encoding=utf8" and an empty
    // command line both end with U, but only the first sets this.
    bool encoding_given;
    TextEncoding encoding;
    bool help;
    bool version;
    // Expected file names in command-line order, three at the most: for r l f x the parse still
    // succeeds and x is left out.
    std::vector<std::string> files;
};

// Parses args after the program name; label names them for the failure messages.
static bool parse_listed(const std::vector<const char*>& args, ProgramOptions* o,
                         std::string* label) {
    std::vector<const char*> argv = {"tavix"};
    argv.insert(argv.end(), args.begin(), args.end());
    *label = std::to_string(args.size()) + " args";
    for (const char* a : args)
        *label += std::string(" ") + a;
    return parse_options(static_cast<int>(argv.size()), argv.data(), o);
}

// Also the encoding expected when the command line names none.
static const TextEncoding U = TextEncoding::Utf8;
static const TextEncoding S = TextEncoding::ShiftJis;

static const OptionsCase cases[] = {
    {{}, true, false, U, false, false, {}},
    {{"res.txt"}, true, false, U, false, false, {"res.txt"}},
    {{"r", "l"}, true, false, U, false, false, {"r", "l"}},
    {{"r", "l", "f"}, true, false, U, false, false, {"r", "l", "f"}},
    {{"r", "l", "f", "x"}, true, false, U, false, false, {"r", "l", "f"}},
    {{"--encoding=sjis"}, true, true, S, false, false, {}},
    {{"--encoding=utf8", "r"}, true, true, U, false, false, {"r"}},
    {{"r", "--encoding=sjis", "l"}, true, true, S, false, false, {"r", "l"}},
    {{"--encoding=sjis", "--encoding=utf8"}, true, true, U, false, false, {}},
    {{"--encoding=latin1"}, false, false, U, false, false, {}},
    {{"--encoding="}, false, false, U, false, false, {}},
    {{"--help"}, true, false, U, true, false, {}},
    {{"--version"}, true, false, U, false, true, {}},
    {{"--help", "--version", "r"}, true, false, U, true, true, {"r"}},
    {{"--bogus"}, false, false, U, false, false, {}},
    {{"-h"}, true, false, U, true, false, {}},
    {{"-V", "r"}, true, false, U, false, true, {"r"}},
    {{"-hV"}, true, false, U, true, true, {}},
    {{"--encoding", "sjis", "r"}, true, true, S, false, false, {"r"}},
    {{"--encoding", "latin1"}, false, false, U, false, false, {}},
    {{"--encoding"}, false, false, U, false, false, {}},
    {{"--enc=sjis"}, false, false, U, false, false, {}},
    {{"--help=yes"}, false, false, U, false, false, {}},
    {{"--"}, true, false, U, false, false, {}},
    {{"--", "--help", "-x", "--"}, true, false, U, false, false, {"--help", "-x", "--"}},
    {{"r", "--", "l"}, true, false, U, false, false, {"r", "l"}},
    {{"-"}, true, false, U, false, false, {"-"}},
    {{"--encoding=sjis", "r", "l", "f", "--help"}, true, true, S, true, false, {"r", "l", "f"}},
    {{"--", "a", "b", "c", "d"}, true, false, U, false, false, {"a", "b", "c"}},
};

TEST(Options, ParsesTable) {
    for (const OptionsCase& c : cases) {
        ProgramOptions o;
        std::string label;
        EXPECT_EQ(parse_listed(c.args, &o, &label), c.ok) << label;
        EXPECT_EQ(o.error[0] == '\0', c.ok) << label;
        if (!c.ok) continue;
        EXPECT_EQ(o.encoding_given, c.encoding_given) << label;
        EXPECT_EQ(o.encoding, c.encoding) << label;
        EXPECT_EQ(o.help, c.help) << label;
        EXPECT_EQ(o.version, c.version) << label;
        ASSERT_EQ(o.file_count, static_cast<int>(c.files.size())) << label;
        for (int i = 0; i < o.file_count; i++)
            EXPECT_EQ(o.files[i], c.files[i]) << label;
    }
}

// Looks only for the offending text inside the message, so the wording around it can change
// freely.
TEST(Options, ErrorsNameTheArgument) {
    const char* bad_option[] = {"tavix", "--colour"};
    ProgramOptions o;
    EXPECT_FALSE(parse_options(2, bad_option, &o));
    EXPECT_NE(std::string(o.error).find("--colour"), std::string::npos) << o.error;
    const char* bad_encoding[] = {"tavix", "--encoding=ebcdic"};
    EXPECT_FALSE(parse_options(2, bad_encoding, &o));
    // Searches for the value alone, so the message may quote either the whole argument or just the
    // part after the equals sign.
    EXPECT_NE(std::string(o.error).find("ebcdic"), std::string::npos) << o.error;
    EXPECT_EQ(OPTION_ERROR_STATUS, 2);
}

TEST(Options, UsageNamesEveryOption) {
    std::string usage = usage_text();
    for (const char* word :
         {"--encoding=utf8|sjis", "-q", "--quiet", "-e LINE", "-f FILE", "--help", "--version",
          "--", "result-file", "log-file", "function-file", "(inf) shows it whole", "127 bytes",
          "only named", "tavix: LINE-NUMBER: message", "Ctrl-C"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
    // A text that must not appear; the limit the usage has to state is the "127 bytes" in the list
    // above.
    EXPECT_EQ(usage.find("31 bytes"), std::string::npos);
    // Only a build with the line editor promises its keys.
    EXPECT_EQ(usage.find("Ctrl-R") != std::string::npos, TAVIX_LINE_EDITOR == 1);
    // The newline is part of the searched text because the usage breaks its line there; rewrapping
    // that paragraph means changing this string as well.
    EXPECT_EQ(usage.find("no\nline editor") != std::string::npos, TAVIX_LINE_EDITOR == 0);
    std::size_t line_start = 0;
    while (line_start < usage.size()) {
        std::size_t line_end = usage.find('\n', line_start);
        // The length is counted in bytes without the newline, so a line of 80 bytes passes and one
        // of 81 fails.
        EXPECT_LE(line_end - line_start, 80u) << usage.substr(line_start, line_end - line_start);
        line_start = line_end + 1;
    }
    // A search backwards from position 0 can match only at the very start, which makes this a test
    // for the prefix.
    EXPECT_EQ(std::string(version_text()).rfind("tavix ", 0), 0u);
}

TEST(Options, QuietTable) {
    struct QuietCase {
        std::vector<const char*> args;
        bool ok;
        bool quiet;
        int files;
    };
    const QuietCase quiet_cases[] = {
        {{}, true, false, 0},           {{"-q"}, true, true, 0},
        {{"--quiet"}, true, true, 0},   {{"r", "-q", "l"}, true, true, 2},
        {{"--", "-q"}, true, false, 1}, {{"-qq"}, true, true, 0},
        {{"-qz"}, false, false, 0},     {{"--quiet=yes"}, false, false, 0},
    };
    for (const QuietCase& c : quiet_cases) {
        ProgramOptions o;
        std::string label;
        EXPECT_EQ(parse_listed(c.args, &o, &label), c.ok) << label;
        if (!c.ok) continue;
        EXPECT_EQ(o.quiet, c.quiet) << label;
        EXPECT_EQ(o.file_count, c.files) << label;
    }
}

TEST(Options, ScriptSourcesTable) {
    struct ScriptCase {
        std::vector<const char*> args;
        bool ok;
        std::string sources; // e:LINE or f:FILE, joined by ","
        int files;
    };
    const ScriptCase script_cases[] = {
        {{"-e", "1+1"}, true, "e:1+1", 0},
        {{"-e", "1", "-e", "-q"}, true, "e:1,e:-q", 0},
        {{"-f", "-"}, true, "f:-", 0},
        {{"-f", "s.txt", "r", "-e", "2", "l"}, true, "f:s.txt,e:2", 2},
        {{"--", "-e", "1"}, true, "", 2},
        {{"-e"}, false, "", 0},
        {{"r", "-f"}, false, "", 0},
        {{"-e1"}, true, "e:1", 0},
        {{"-e1+1", "-qe", "2", "-qf-"}, true, "e:1+1,e:2,f:-", 0},
        {{"-e", "-3", "-f", "--"}, true, "e:-3,f:--", 0},
        {{"r", "-e", "1", "-", "l"}, true, "e:1", 3},
    };
    for (const ScriptCase& c : script_cases) {
        ProgramOptions o;
        std::string label;
        EXPECT_EQ(parse_listed(c.args, &o, &label), c.ok) << label;
        if (!c.ok) continue;
        std::string sources;
        for (int i = 0; i < o.script_count; i++)
            sources += std::string(i > 0 ? "," : "") + (o.script[i].is_file ? "f:" : "e:") +
                       o.script[i].text;
        EXPECT_EQ(sources, c.sources) << label;
        EXPECT_EQ(o.file_count, c.files) << label;
    }
}

TEST(Options, TooManyScriptSourcesAreRefused) {
    std::vector<const char*> argv = {"tavix"};
    // The bound is inclusive on purpose: it builds one pair more than the limit.
    for (int i = 0; i <= SCRIPT_SOURCES_MAX; i++) {
        argv.push_back("-e");
        argv.push_back("1");
    }
    ProgramOptions o;
    int all = static_cast<int>(argv.size());
    // Leaving two entries off the count hides the last "-e", "1" pair from the parser, so the same
    // array serves for exactly the limit here and for one too many below.
    EXPECT_TRUE(parse_options(all - 2, argv.data(), &o)); // SCRIPT_SOURCES_MAX of them
    EXPECT_EQ(o.script_count, SCRIPT_SOURCES_MAX);
    EXPECT_FALSE(parse_options(all, argv.data(), &o));
}

TEST(Options, NoHistoryTable) {
    struct NoHistoryCase {
        std::vector<const char*> args;
        bool ok;
        bool no_history;
        int files;
    };
    const NoHistoryCase no_history_cases[] = {
        {{}, true, false, 0},
        {{"--no-history"}, true, true, 0},
        {{"r", "--no-history", "-q"}, true, true, 1},
        {{"--", "--no-history"}, true, false, 1},
        {{"--no-history=1"}, false, false, 0},
        {{"--no-hist"}, false, false, 0},
    };
    for (const NoHistoryCase& c : no_history_cases) {
        ProgramOptions o;
        std::string label;
        EXPECT_EQ(parse_listed(c.args, &o, &label), c.ok) << label;
        if (!c.ok) continue;
        EXPECT_EQ(o.no_history, c.no_history) << label;
        EXPECT_EQ(o.file_count, c.files) << label;
    }
    EXPECT_NE(std::string(usage_text()).find("--no-history"), std::string::npos);
}

static std::string given(const char* value) {
    return value != nullptr ? std::string(value) : std::string();
}

// -p and the settings at start: each value as typed, the last one given counting.
TEST(Options, PlainAndSettingsTable) {
    struct SettingsCase {
        std::vector<const char*> args;
        bool ok;
        bool plain;
        std::string scale, dispsize, memsize; // "" when not given
    };
    const SettingsCase settings_cases[] = {
        {{}, true, false, "", "", ""},
        {{"-p"}, true, true, "", "", ""},
        {{"--plain", "-e", "1"}, true, true, "", "", ""},
        {{"-pq"}, true, true, "", "", ""},
        {{"--scale", "3"}, true, false, "3", "", ""},
        {{"--scale=50", "--dispsize", "16", "--memsize=200"}, true, false, "50", "16", "200"},
        {{"--scale=1", "--scale=2"}, true, false, "2", "", ""},
        {{"--scale"}, false, false, "", "", ""},
        {{"--sca=2"}, false, false, "", "", ""},
        {{"--plain=1"}, false, false, "", "", ""},
        {{"--", "--scale=2"}, true, false, "", "", ""},
    };
    for (const SettingsCase& c : settings_cases) {
        ProgramOptions o;
        std::string label;
        EXPECT_EQ(parse_listed(c.args, &o, &label), c.ok) << label;
        if (!c.ok) continue;
        EXPECT_EQ(o.plain, c.plain) << label;
        EXPECT_EQ(given(o.settings.scale), c.scale) << label;
        EXPECT_EQ(given(o.settings.dispsize), c.dispsize) << label;
        EXPECT_EQ(given(o.settings.memsize), c.memsize) << label;
    }
}

// Every option of the table is in the usage, in its short and its long form.
TEST(Options, UsageListsTheNewOptions) {
    std::string usage = usage_text();
    for (const char* word : {"  -h, --help", "  -V, --version", "  -p, --plain", "  --scale=N",
                             "  --dispsize=N", "  --memsize=N", "[-p|--plain]", "[--scale=N]"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}

// A fourth name is not a parse error: the call succeeds and reports the surplus through a flag.
// The counts passed include the program name, so 5 stands for four files.
TEST(Options, MoreThanThreeFileNamesOpenNone) {
    const char* four[] = {"tavix", "r", "l", "f", "x"};
    const char* three[] = {"tavix", "r", "l", "f"};
    // Shared by both calls, so the second one also shows that parsing clears a flag left set by
    // the first.
    ProgramOptions o;
    ASSERT_TRUE(parse_options(5, four, &o));
    EXPECT_TRUE(o.too_many_files);
    ASSERT_TRUE(parse_options(4, three, &o));
    EXPECT_FALSE(o.too_many_files);
}
