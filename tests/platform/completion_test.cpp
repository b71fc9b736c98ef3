// The word before the cursor and its matches, with names of the test's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/completion.h"
#include "support/test_support.h"

static CompletionKind test_kind(const char* command, int length) {
    if (length == 0) return COMPLETE_COMMAND;
    if (std::strncmp(command, "savex ", 6) == 0) return COMPLETE_LAST_FILE;
    return std::strncmp(command, "openr ", 6) == 0 ? COMPLETE_FILE : COMPLETE_NAME;
}

static const char* test_name(CompletionKind kind, int index) {
    static const char* const commands[] = {"disp", "dispc", "end", nullptr};
    static const char* const names[] = {"sin", "sqrt", "a", nullptr};
    return (kind == COMPLETE_COMMAND ? commands : names)[index];
}

static const CompletionSource test_source = {test_kind, test_name};

TEST(Completion, FindsTheWordAndItsMatches) {
    ScratchDirectory scratch("tavix-completion");
    ASSERT_TRUE(scratch.enter());
    scratch.write("data.txt", "");
    scratch.write("date.txt", "");
    scratch.write(".hidden", "");
    mkdir("dir", 0700);
    scratch.write("dir/inner", "");
    completion_set_source(&test_source);
    struct Case {
        const char* before;
        int word_length;
        const char* common;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"di", 2, "disp", {"disp", "dispc"}},
        {"1|  e", 1, "end", {"end"}},
        {"1 |dispc", 5, "dispc", {"dispc"}},
        {"x", 1, "", {}},
        {"1+s", 1, "s", {"sin", "sqrt"}},
        {"sqrt(2)*sq", 2, "sqrt", {"sqrt"}},
        {"put a", 1, "a", {"a"}},
        {"openr da", 2, "dat", {"data.txt", "date.txt"}},
        {"openr d", 1, "d", {"data.txt", "date.txt", "dir/"}},
        {"openr di", 2, "dir/", {"dir/"}},
        {"openr dir/", 4, "dir/inner", {"inner"}},
        {"openr .h", 2, ".hidden", {".hidden"}},
        {"openr nothere/x", 9, "", {}},
        {"savex all da", 2, "dat", {"data.txt", "date.txt"}},
        {"savex all /w dir/", 4, "dir/inner", {"inner"}},
        {"savex 1 3 /a di", 2, "dir/", {"dir/"}},
    };
    for (const Case& c : cases) {
        Completion out;
        complete_word(c.before, &out);
        EXPECT_EQ(out.word_length, c.word_length) << c.before;
        EXPECT_EQ(std::string(out.common), c.common) << c.before;
        ASSERT_EQ(out.count, static_cast<int>(c.shown.size())) << c.before;
        ASSERT_EQ(out.listed, out.count) << c.before;
        for (int i = 0; i < out.count; i++)
            EXPECT_EQ(out.shown[i], c.shown[i]) << c.before;
    }
    completion_set_source(nullptr);
}

// More matches than the list has room for: all are counted, and those kept are whole.
TEST(Completion, CountsTheMatchesTheListCannotKeep) {
    ScratchDirectory scratch("tavix-completion");
    ASSERT_TRUE(scratch.enter());
    const int names = 300; // of 65 bytes: 124 fill the list's 8192 bytes
    for (int i = 0; i < names; i++) {
        char name[80];
        std::snprintf(name, sizeof name, "f%064d", i);
        scratch.write(name, "");
    }
    completion_set_source(&test_source);
    for (int round = 0; round < 2; round++) { // again, on what the first left
        Completion out;
        complete_word("openr f", &out);
        EXPECT_EQ(out.count, names);
        ASSERT_EQ(out.listed, COMPLETION_LIST_BYTES / 66);
        for (int i = 0; i < out.listed; i++) {
            ASSERT_NE(out.shown[i], nullptr);
            EXPECT_EQ(std::strlen(out.shown[i]), 65u);
            if (i > 0) {
                EXPECT_LT(std::strcmp(out.shown[i - 1], out.shown[i]), 0);
            }
        }
        EXPECT_EQ(std::string(out.common), "f" + std::string(61, '0'));
    }
    completion_set_source(nullptr);
}
