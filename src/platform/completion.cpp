// Finding the word before the cursor and its matches. A command begins a line and follows
// each "|"; in an expression a name is a run of ASCII letters; a file name stands whole
// after its command's blanks, a folder part and all.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

#include "platform/completion.h"
#include "platform/console.h"

static const CompletionSource* source = nullptr;

void completion_set_source(const CompletionSource* s) {
    source = s;
}

static bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

static const char* command_start(const char* before) {
    const char* bar = std::strrchr(before, '|');
    return skip_spaces(bar != nullptr ? bar + 1 : before);
}

static const char* name_start(const char* from, const char* end) {
    const char* p = end;
    while (p > from && is_letter(p[-1]))
        p--;
    return p;
}

// Where a command's argument begins: after its name and the blanks after it.
static const char* argument_start(const char* command) {
    const char* p = command;
    while (is_letter(*p))
        p++;
    return skip_spaces(p);
}

// Counts a match and keeps its shown text while the list has room; the common start is cut
// to what it shares.
static void add_match(Completion* out, const char* whole, const char* shown, int shown_length) {
    if (out->count == 0) {
        std::strncpy(out->common, whole, COMPLETION_BYTES - 1);
        out->common[COMPLETION_BYTES - 1] = '\0';
    } else {
        int i = 0;
        while (out->common[i] != '\0' && out->common[i] == whole[i])
            i++;
        out->common[i] = '\0';
    }
    out->count++;
    if (out->listed == COMPLETION_MATCHES_MAX ||
        out->storage_used + shown_length + 1 > COMPLETION_LIST_BYTES)
        return;
    char* place = out->storage + out->storage_used;
    std::memcpy(place, shown, static_cast<std::size_t>(shown_length));
    place[shown_length] = '\0';
    out->shown[out->listed++] = place;
    out->storage_used += shown_length + 1;
}

static void match_names(CompletionKind kind, const char* word, Completion* out) {
    std::size_t n = std::strlen(word);
    for (int i = 0;; i++) {
        const char* name = source->name(kind, i);
        if (name == nullptr) return;
        if (std::strncmp(name, word, n) == 0)
            add_match(out, name, name, static_cast<int>(std::strlen(name)));
    }
}

// The entries of the word's folder that begin with the rest of the word; a folder is
// shown and completed with its "/". Hidden entries only when the word asks for them.
static void match_files(const char* word, Completion* out) {
    const char* slash = std::strrchr(word, '/');
    int folder_length = slash != nullptr ? static_cast<int>(slash - word) + 1 : 0;
    char folder[COMPLETION_BYTES];
    std::snprintf(folder, sizeof folder, "%.*s", folder_length, word);
    const char* rest = word + folder_length;
    DIR* dir = opendir(folder_length > 0 ? folder : ".");
    if (dir == nullptr) return;
    std::size_t n = std::strlen(rest);
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if (name[0] == '.' && rest[0] != '.') continue;
        if (std::strncmp(name, rest, n) != 0) continue;
        char whole[COMPLETION_BYTES];
        int length = std::snprintf(whole, sizeof whole, "%s%s", folder, name);
        if (length < 0 || length >= COMPLETION_BYTES - 1) continue;
        struct stat info;
        if (stat(whole, &info) == 0 && S_ISDIR(info.st_mode)) std::strcat(whole, "/");
        const char* shown = whole + folder_length;
        add_match(out, whole, shown, static_cast<int>(std::strlen(shown)));
    }
    closedir(dir);
}

static int compare_shown(const void* a, const void* b) {
    return std::strcmp(*static_cast<const char* const*>(a), *static_cast<const char* const*>(b));
}

// Where the last word of a command's argument begins: after the last blank.
static const char* last_word_start(const char* command, const char* end) {
    const char* p = end;
    while (p > command && p[-1] != ' ')
        p--;
    return p;
}

void complete_word(const char* before, Completion* out) {
    out->count = 0;
    out->listed = 0;
    out->storage_used = 0;
    out->common[0] = '\0';
    out->word_length = 0;
    if (source == nullptr) return;
    const char* command = command_start(before);
    const char* end = before + std::strlen(before);
    const char* word = name_start(command, end);
    CompletionKind kind = source->kind_after(command, static_cast<int>(word - command));
    if (kind == COMPLETE_FILE || kind == COMPLETE_LAST_FILE) {
        word = kind == COMPLETE_FILE ? argument_start(command) : last_word_start(command, end);
        match_files(word, out);
    } else {
        match_names(kind, word, out);
    }
    out->word_length = static_cast<int>(end - word);
    std::qsort(out->shown, static_cast<std::size_t>(out->listed), sizeof out->shown[0],
               compare_shown);
}
