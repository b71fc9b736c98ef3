// The help pages as data, shared by the page printer and the tests.
#pragma once

#include <cstdint>

enum HelpLineKind {
    HELP_TITLE, // title line of one command; the titles of a page come first
    HELP_HEAD,  // function or format line; no name for every title of the page
    HELP_CLOSE, // the line that closes the head
    HELP_BODY,  // rules, examples and explanations
    HELP_END,   // end of the page
};

// A line's texts are offsets into the pages' packed texts (no pointers: the table needs no
// relocation at start-up); help_line_name and help_line_text give them.
constexpr std::uint32_t HELP_NO_TEXT = 0xFFFFFFFF;
struct HelpLine {
    HelpLineKind kind;
    std::uint32_t name_at; // the command's name as in the command table, "|" for the separator
    std::uint32_t text_at;
};
// The line's name or text, nullptr for none.
const char* help_line_name(const HelpLine& line);
const char* help_line_text(const HelpLine& line);

// All command pages, one after the other, each ended by a HELP_END line.
extern const HelpLine* const help_lines;
extern const int help_line_count;

// The first line of the page that has a title for the command name, or nullptr.
const HelpLine* find_command_page(const char* name);
// Prints the page that starts at page, with the title and head lines of name.
void print_command_page(const HelpLine* page, const char* name);

void print_index_pages();
// The row of the operation with that code is marked with ">"; 0 marks none.
void print_math_page(int marked_code);
