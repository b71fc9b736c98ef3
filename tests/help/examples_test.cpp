// Runs every example written in the help pages through the real tavix and checks that it
// prints what the page shows. In an example, "[コマンド]" and "[入力]" lines are typed,
// "[キー]" lines name keys, a line with "－＞" shows a dialogue question and the answer typed
// after it, and every other line is a piece of the output, expected in this order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "help/pages.h"
#include "test_support.h"

static const std::string typed_mark = "[コマンド]";
static const std::string input_mark = "[入力]";
static const std::string keys_mark = "[キー]";
static const std::string answer_mark = "－＞";
static const std::string heading_mark = "    ＊＊＊＊";
static const std::string example_mark = " 使用例";

enum StepKind { TYPED_LINE, SHOWN_TEXT, QUESTION };

struct Step {
    StepKind kind;
    std::string text;
};

struct Example {
    std::string page; // title line, for the messages
    std::string input;
    std::vector<Step> steps;
};

// gtest names a failing example by its page.
void PrintTo(const Example& example, std::ostream* os) { *os << example.page; }

static bool starts_with(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

static std::string trimmed(const std::string& s)
{
    std::size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// "c'h" is control-H, "改行" Enter, "空白" the space bar; anything else types its characters.
static std::string key_bytes(const std::string& names)
{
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

// The answer typed after a dialogue question: what follows "－＞", less the " -" that ends
// the question of scale and the blank that ends the one of dispsize.
static std::string answer_of(const std::string& rest)
{
    return trimmed(starts_with(rest, " -") ? rest.substr(2) : rest);
}

static void add_line(Example* example, const std::string& line)
{
    std::string text = trimmed(line);
    if (starts_with(text, typed_mark)) {
        example->input += text.substr(typed_mark.size()) + "\n";
        example->steps.push_back({TYPED_LINE, ""});
    } else if (starts_with(text, input_mark)) {
        example->input += text.substr(input_mark.size()) + "\n";
    } else if (starts_with(text, keys_mark)) {
        example->input += key_bytes(text.substr(keys_mark.size()));
    } else if (std::size_t at = text.find(answer_mark); at != std::string::npos) {
        example->steps.push_back({QUESTION, text.substr(0, at + answer_mark.size())});
        example->input += answer_of(text.substr(at + answer_mark.size())) + "\n";
    } else {
        example->steps.push_back({SHOWN_TEXT, text});
    }
}

static std::vector<Example> all_examples()
{
    std::vector<Example> examples;
    std::string title;
    bool in_example = false;
    for (int i = 0; i < help_line_count; ++i) {
        const HelpLine& line = help_lines[i];
        if (line.kind == HELP_TITLE && (i == 0 || help_lines[i - 1].kind == HELP_END))
            title = line.text + 1;
        if (line.kind != HELP_BODY) {
            in_example = false;
            continue;
        }
        std::string text = line.text + 1; // after the line break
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
static std::string run_example(const std::string& input)
{
    ScratchDirectory scratch("tavix_help_example");
    int status = run_tavix(TAVIX_EXE, scratch.path(), input, "", "timeout 20");
    std::string output = scratch.read("console.out");
    return status == 0 ? output : "tavix failed: " + output;
}

static int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Each typed line is read at the next prompt; what the page shows must follow, in order.
static void check_output(const Example& example, const std::string& output)
{
    std::size_t at = 0;
    for (const Step& step : example.steps) {
        const std::string& wanted = step.kind == TYPED_LINE ? typed_mark : step.text;
        std::size_t found = output.find(wanted, at);
        ASSERT_NE(found, std::string::npos)
            << "not printed: \"" << wanted << "\"\nafter: " << output.substr(at);
        at = found + wanted.size();
    }
}

// An error printed where the page shows none means the example does not work as written.
static void check_no_other_errors(const Example& example, const std::string& output)
{
    for (const char* error : {"ｅｒｒｏｒ", "****", "演算エラー"}) {
        int shown = 0;
        for (const Step& step : example.steps) shown += count_of(step.text, error);
        EXPECT_EQ(count_of(output, error), shown) << "errors \"" << error << "\" in: " << output;
    }
}

// rtv and edc need the line editor; a build without it takes them as expressions.
static bool line_editor_present()
{
    static const bool present =
        run_example("def 1\nrtv 1\n\r").find("**** command error") == std::string::npos;
    return present;
}

static bool uses_line_editor(const Example& example)
{
    return example.input.find("rtv ") != std::string::npos ||
           example.input.find("edc ") != std::string::npos;
}

class HelpExample : public testing::TestWithParam<Example> {};

TEST_P(HelpExample, WorksAsThePageSays)
{
    const Example& example = GetParam();
    if (uses_line_editor(example) && !line_editor_present())
        GTEST_SKIP() << "this build has no line editor for rtv and edc";
    SCOPED_TRACE(example.page + "\ninput:\n" + example.input);
    std::string output = run_example(example.input);
    check_output(example, output);
    check_no_other_errors(example, output);
}

static std::string example_name(const testing::TestParamInfo<Example>& info)
{
    std::string name;
    for (char c : info.param.page)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) name += c;
    return std::to_string(info.index) + "_" + (name.empty() ? "symbol" : name);
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpExample, testing::ValuesIn(all_examples()), example_name);
