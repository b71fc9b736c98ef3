// Lines typed at the console, edited when it is a terminal.
#include <cstring>
#include <unistd.h>

#include "platform/console.h"
#include "platform/history_file.h"
#include "platform/line_reader.h"
#include "platform/prompt_editor.h"
#include "platform/terminal.h"

static constexpr int PROMPT_BYTES = 512;

static bool editing = false;

void line_reader_start(bool keep_history) {
    editing = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && prompt_editor_start();
    if (editing && history_file_choose(!keep_history)) history_file_load(prompt_editor_recall);
}

void line_reader_finish() {
    if (editing) history_file_save();
}

void line_reader_end_of_input() {
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) con_print("\n");
}

// Prints the lines of the prompt before its last one; returns where the last one begins.
static const char* print_leading_lines(const char* prompt) {
    const char* last_break = std::strrchr(prompt, '\n');
    if (last_break == nullptr) return prompt;
    char leading[PROMPT_BYTES];
    std::size_t n = static_cast<std::size_t>(last_break - prompt) + 1;
    if (n >= sizeof leading) n = sizeof leading - 1; // prompts are short texts of ours
    std::memcpy(leading, prompt, n);
    leading[n] = '\0';
    con_print(leading);
    return last_break + 1;
}

int read_prompted_line(const char* prompt, char* buf, int size, LineHistory history) {
    if (!editing) {
        con_print(prompt); // flushed when the read has to wait
        return con_read_line(buf, size);
    }
    const char* last_line = print_leading_lines(prompt);
    char encoded[PROMPT_BYTES];
    encode_program_text(last_line, encoded, sizeof encoded);
    con_flush(); // ours first: the editor writes on its own
    bool keep = history == HISTORY_KEEP;
    int result = prompt_editor_read(encoded, buf, size, keep);
    if (keep && result == LINE_OK) history_file_add(buf);
    return result;
}
