// Runs every example written in the help pages through the real tavix and checks that the
// screen shows each line of the example whole, blanks included, in this order. An example
// line is indented by two blanks. "[コマンド]" and "[入力]" lines are typed, "[キー]" lines
// name keys, a line with "－＞" shows a dialogue question and the answer typed after it, and
// every other line is a line of the screen. The screen is the piped output with each typed
// line echoed where it was read, as a terminal shows it, backspaces drawn over.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "help/pages.h"
#include "support/test_support.h"

static const std::string typed_mark = "[コマンド]";
static const std::string input_mark = "[入力]";
static const std::string keys_mark = "[キー]";
static const std::string answer_mark = "－＞";
static const std::string heading_mark = "    ＊＊＊＊";
static const std::string example_mark = " 使用例";

static const std::string example_indent = "  ";

enum StepKind { TYPED_LINE, INPUT_LINE, KEYS, SHOWN_TEXT, QUESTION };

// line: the screen line the step leaves; typed: what was typed and echoed (for a question,
// the answer, read after the question text).
struct Step {
    StepKind kind;
    std::string line;
    std::string typed;
    std::string question;
};

struct Example {
    std::string page; // title line, for the messages
    std::string input;
    std::vector<Step> steps;
};

// gtest names a failing example by its page.
void PrintTo(const Example& example, std::ostream* os) {
    *os << example.page;
}

static bool starts_with(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// "c'h" is control-H, "改行" Enter, "空白" the space bar; anything else types its characters.
static std::string key_bytes(const std::string& names) {
    std::string bytes;
    std::istringstream words(names);
    for (std::string word; words >> word;) {
        if (word.size() == 3 && word[0] == 'c' && word[1] == '\'')
            bytes += static_cast<char>(word[2] & 0x1F);
        else if (word == "改行")
            bytes += '\r';
        else if (word == "空白")
            bytes += ' ';
        else
            bytes += word;
    }
    return bytes;
}

// A dialogue question ends with "－＞", then " -" for scale and a blank for dispsize; the
// answer follows it.
static Step question_step(const std::string& line, std::size_t mark_at) {
    std::size_t at = mark_at + answer_mark.size();
    if (line.compare(at, 2, " -") == 0)
        at += 2;
    else if (line.compare(at, 1, " ") == 0)
        at += 1;
    std::size_t begin = line.find_first_not_of(' '); // the blank after "－＞" is the question's
    return {QUESTION, line, line.substr(at), line.substr(begin, at - begin)};
}

static void add_line(Example* example, const std::string& text) {
    // A line without the indent is kept whole and so matches no screen line.
    std::string line =
        starts_with(text, example_indent) ? text.substr(example_indent.size()) : text;
    Step step{SHOWN_TEXT, line, "", ""};
    if (starts_with(line, typed_mark)) {
        step = {TYPED_LINE, line, line.substr(typed_mark.size()), ""};
    } else if (starts_with(line, input_mark)) {
        step = {INPUT_LINE, line.substr(input_mark.size()), line.substr(input_mark.size()), ""};
    } else if (starts_with(line, keys_mark)) {
        example->input += key_bytes(line.substr(keys_mark.size()));
        step = {KEYS, "", "", ""};
    } else if (std::size_t at = line.find(answer_mark); at != std::string::npos) {
        step = question_step(line, at);
    }
    if (step.kind == TYPED_LINE || step.kind == INPUT_LINE || step.kind == QUESTION)
        example->input += step.typed + "\n";
    example->steps.push_back(step);
}

static std::vector<Example> all_examples() {
    std::vector<Example> examples;
    std::string title;
    bool in_example = false;
    for (int i = 0; i < help_line_count; ++i) {
        const HelpLine& line = help_lines[i];
        if (line.kind == HELP_TITLE && (i == 0 || help_lines[i - 1].kind == HELP_END))
            title = help_line_text(line) + 1;
        if (line.kind != HELP_BODY) {
            in_example = false;
            continue;
        }
        std::string text = help_line_text(line) + 1; // after the line break
        if (starts_with(text, example_mark)) {
            examples.push_back({title, "", {}});
            in_example = true;
        } else if (starts_with(text, heading_mark)) {
            in_example = false;
        } else if (in_example) {
            add_line(&examples.back(), text);
        }
    }
    return examples;
}

// Runs tavix in a scratch directory of its own with input on standard input.
static std::string run_example(const std::string& input) {
    ScratchDirectory scratch("tavix_help_example");
    int status = run_tavix(TAVIX_EXE, scratch.path(), input, {"", "", "timeout 20", ""});
    std::string output = scratch.read("console.out");
    return status == 0 ? output : "tavix failed: " + output;
}

static int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The piped output with each typed line echoed where it was read: after the next prompt, after
// its dialogue question, or (a line typed without a prompt) right after the line before.
static std::string echoed(const Example& example, const std::string& output) {
    std::string screen = output;
    std::size_t at = 0;
    for (const Step& step : example.steps) {
        if (step.kind == TYPED_LINE || step.kind == QUESTION) {
            // the prompt begins a line; a help page may quote it inside a line
            const std::string wanted = step.kind == TYPED_LINE ? "\n" + typed_mark : step.question;
            std::size_t found = screen.find(wanted, at);
            if (found == std::string::npos) break; // the line comparison tells what is missing
            at = found + wanted.size();
        } else if (step.kind != INPUT_LINE) {
            continue;
        }
        screen.insert(at, step.typed + "\n");
        at += step.typed.size() + 1;
    }
    return screen;
}

// One line as the terminal leaves it: a backspace steps back one character, what follows
// is written over it. The lines of the examples are UTF-8.
static std::string drawn(const std::string& raw) {
    std::vector<std::string> cells;
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < raw.size();) {
        if (raw[i] == '\b') {
            if (cursor > 0) --cursor;
            ++i;
            continue;
        }
        std::size_t n = 1;
        while (i + n < raw.size() && (static_cast<unsigned char>(raw[i + n]) & 0xC0) == 0x80)
            ++n;
        if (cursor == cells.size())
            cells.push_back(raw.substr(i, n));
        else
            cells[cursor] = raw.substr(i, n);
        ++cursor;
        i += n;
    }
    std::string line;
    for (const std::string& cell : cells)
        line += cell;
    return line;
}

static std::vector<std::string> screen_lines(const std::string& screen) {
    std::vector<std::string> lines;
    std::istringstream in(screen);
    for (std::string raw; std::getline(in, raw);)
        lines.push_back(drawn(raw));
    return lines;
}

// Every line of the example stands whole on the screen, in the order of the page.
static void check_output(const Example& example, const std::string& output) {
    std::vector<std::string> lines = screen_lines(echoed(example, output));
    std::size_t next = 0;
    for (const Step& step : example.steps) {
        if (step.kind == KEYS) continue;
        std::size_t found = next;
        while (found < lines.size() && lines[found] != step.line)
            ++found;
        ASSERT_LT(found, lines.size())
            << "no screen line \"" << step.line << "\" after line " << next << " of the screen:\n"
            << echoed(example, output);
        next = found + 1;
    }
}

// An error printed where the page shows none means the example does not work as written.
static void check_no_other_errors(const Example& example, const std::string& output) {
    for (const char* error : {"ｅｒｒｏｒ", "****", "演算エラー"}) {
        int shown = 0;
        for (const Step& step : example.steps)
            shown += count_of(step.line, error);
        EXPECT_EQ(count_of(output, error), shown) << "errors \"" << error << "\" in: " << output;
    }
}

// rtv and edc need the line editor; a build without it takes them as expressions.
static bool line_editor_present() {
    static const bool present =
        run_example("def 1\nrtv 1\n\r").find("**** command error") == std::string::npos;
    return present;
}

static bool uses_line_editor(const Example& example) {
    return example.input.find("rtv ") != std::string::npos ||
           example.input.find("edc ") != std::string::npos;
}

class HelpExample : public testing::TestWithParam<Example> {};

TEST_P(HelpExample, WorksAsThePageSays) {
    const Example& example = GetParam();
    if (uses_line_editor(example) && !line_editor_present())
        GTEST_SKIP() << "this build has no line editor for rtv and edc";
    SCOPED_TRACE(example.page + "\ninput:\n" + example.input);
    std::string output = run_example(example.input);
    check_output(example, output);
    check_no_other_errors(example, output);
}

static std::string example_name(const testing::TestParamInfo<Example>& info) {
    std::string name;
    for (char c : info.param.page)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) name += c;
    return std::to_string(info.index) + "_" + (name.empty() ? "symbol" : name);
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpExample, testing::ValuesIn(all_examples()), example_name);
