// The run's text encoding: choosing it, converting program texts into it, and measuring
// its characters for the line editor.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>

#include "platform/console.h"
#include "platform/convert.h"

// Nearly everything here turns on one shared choice, run_encoding, which starts as UTF-8 and which
// console_set_encoding replaces. Measuring builds on char_byte_length: stepping, finding the
// previous character, cutting and column widths all take their character bounds from it.
// Conversion enters through convert_program_text, which copies whole UTF-8 characters or runs
// iconv, and moves the caller's pointer so that a long text can go out in pieces. The choice has
// to be made before text is measured or converted, since nothing already produced is redone.
static TextEncoding run_encoding = TextEncoding::Utf8;
// iconv_open's failure value, so the descriptor reads as unusable both before the first attempt
// and after a failed one.
static iconv_t to_shift_jis = reinterpret_cast<iconv_t>(-1);
// Records the attempt, not its success: a failed iconv_open is not tried again.
static bool shift_jis_opened = false;

void console_set_encoding(TextEncoding encoding) {
    run_encoding = encoding;
}

TextEncoding console_encoding() {
    return run_encoding;
}

static bool codeset_is_shift_jis(const char* codeset) {
    static const char* const names[] = {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J"};
    for (const char* name : names) {
        if (strcasecmp(codeset, name) == 0) return true;
    }
    return false;
}

// The name setlocale(LC_CTYPE, "") takes from the environment.
static const char* environment_ctype_name() {
    static const char* const variables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* variable : variables) {
        // The first variable with a non-empty value wins: an empty LC_ALL with LANG=ja_JP.SJIS
        // gives "ja_JP.SJIS".
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

// A name that says its codeset is UTF-8, or the C locale: loading it, which reads the
// locale files at every start, cannot find Shift-JIS.
static bool names_no_shift_jis(const char* name) {
    if (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) return true;
    const char* dot = std::strchr(name, '.');
    // A name such as "ja_JP" does not tell its codeset, so the locale must be loaded to find out.
    if (dot == nullptr) return false;
    const char* codeset = dot + 1;
    // Leaves out a modifier: "de_DE.UTF-8@euro" gives n = 5. Comparing n as well keeps a longer
    // codeset name from matching by its start.
    const std::size_t n = std::strcspn(codeset, "@");
    return (n == 5 && strncasecmp(codeset, "UTF-8", 5) == 0) ||
           (n == 4 && strncasecmp(codeset, "UTF8", 4) == 0);
}

// Looks at the user's locale without leaving it set: the rest of the program works on bytes
// and must not see locale-dependent character classes.
TextEncoding encoding_from_locale() {
    if (names_no_shift_jis(environment_ctype_name())) return TextEncoding::Utf8;
    // Copied because a later setlocale may overwrite the string it returned; a name too long for
    // the copy leaves "C" to be restored.
    char previous[256] = "C";
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    if (current != nullptr && std::strlen(current) < sizeof previous) {
        std::strcpy(previous, current);
    }
    TextEncoding found = TextEncoding::Utf8;
    // nl_langinfo answers for the locale in force, so it must be asked between this setlocale and
    // the one that restores.
    if (std::setlocale(LC_CTYPE, "") != nullptr && codeset_is_shift_jis(nl_langinfo(CODESET))) {
        found = TextEncoding::ShiftJis;
    }
    std::setlocale(LC_CTYPE, previous);
    return found;
}

// --- characters --------------------------------------------------------------------------

static bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

static int utf8_length(const unsigned char* s, int avail) {
    int need = 1;
    if (s[0] >= 0xC2 && s[0] <= 0xDF)
        need = 2;
    else if (s[0] >= 0xE0 && s[0] <= 0xEF)
        need = 3;
    else if (s[0] >= 0xF0 && s[0] <= 0xF4)
        need = 4;
    // A sequence cut off by avail counts byte by byte: E3 81 with avail 2 needs 3, so the answer
    // is 1.
    if (need > avail) return 1;
    for (int i = 1; i < need; i++) {
        if (!is_continuation(s[i])) return 1;
    }
    return need;
}

static bool is_shift_jis_lead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

static bool is_shift_jis_trail(unsigned char b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

int char_byte_length(const char* text, int avail) {
    if (avail <= 0) return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    if (run_encoding == TextEncoding::ShiftJis)
        return is_shift_jis_lead(s[0]) && avail >= 2 && is_shift_jis_trail(s[1]) ? 2 : 1;
    return utf8_length(s, avail);
}

const char* skip_spaces(const char* p) {
    while (*p == ' ')
        ++p;
    return p;
}

// Walks from the start of text because a Shift-JIS second byte can look like a first byte or an
// ASCII character, so stepping back from pos would be ambiguous. With 83 5C 41 and pos 3, start
// goes from 0 to 2 and stays there.
int char_start_before(const char* text, int pos) {
    int start = 0;
    while (start < pos) {
        int next = start + char_byte_length(text + start, pos - start);
        if (next >= pos) break;
        start = next;
    }
    return start;
}

int char_boundary_within(const char* text, int length, int limit) {
    if (length <= limit) return length;
    int end = 0;
    // Ends because limit is below length here and each step adds at least 1. Two 3-byte characters
    // with limit 4: end becomes 3, next would be 6, so 3 is returned.
    for (;;) {
        int next = end + char_byte_length(text + end, length - end);
        if (next > limit) return end;
        end = next;
    }
}

static unsigned utf8_code_point(const unsigned char* s, int length) {
    // Indexed by the character's length; entry 0 is a filler. E3 81 82 gives 3, then 0xC1, then
    // 0x3042.
    static const unsigned char lead_mask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    unsigned cp = s[0] & lead_mask[length];
    for (int i = 1; i < length; i++)
        cp = (cp << 6) | (s[i] & 0x3F);
    return cp;
}

struct WidthRange {
    unsigned first;
    unsigned last;
    int columns;
};

static const WidthRange WIDTH_RANGES[] = {
#include "platform/char_widths.inc"
};

int code_point_columns(unsigned cp) {
    int low = 0;
    int high = static_cast<int>(sizeof WIDTH_RANGES / sizeof WIDTH_RANGES[0]) - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        if (cp < WIDTH_RANGES[middle].first)
            high = middle - 1;
        else if (cp > WIDTH_RANGES[middle].last)
            low = middle + 1;
        else
            return WIDTH_RANGES[middle].columns;
    }
    return 1;
}

int char_display_width(const char* text, int avail) {
    int length = char_byte_length(text, avail);
    if (length < 2) return 1;
    if (run_encoding == TextEncoding::ShiftJis) return 2;
    return code_point_columns(
        utf8_code_point(reinterpret_cast<const unsigned char*>(text), length));
}

int program_text_columns(const char* utf8) {
    int total = 0;
    for (const char* p = utf8; *p != '\0';) {
        auto s = reinterpret_cast<const unsigned char*>(p);
        int length = utf8_length(s, static_cast<int>(strnlen(p, 4)));
        total += code_point_columns(utf8_code_point(s, length));
        p += length;
    }
    return total;
}

// --- conversion --------------------------------------------------------------------------

// Copies whole UTF-8 characters while they fit.
static int copy_whole_characters(const char** utf8, char* out, int room) {
    const char* s = *utf8;
    int written = 0;
    while (*s != '\0') {
        int length =
            utf8_length(reinterpret_cast<const unsigned char*>(s), static_cast<int>(strnlen(s, 4)));
        // A character that does not fit stays for the next call: two 3-byte characters in room 4
        // write 3 bytes. A room below 4 may make no progress at all.
        if (written + length > room) break;
        std::memcpy(out + written, s, length);
        written += length;
        s += length;
    }
    *utf8 = s;
    return written;
}

static bool open_shift_jis() {
    if (!shift_jis_opened) {
        to_shift_jis = iconv_open("CP932", "UTF-8");
        shift_jis_opened = true;
    }
    return to_shift_jis != reinterpret_cast<iconv_t>(-1);
}

static int convert_to_shift_jis(const char** utf8, char* out, int room) {
    char* in = const_cast<char*>(*utf8);
    std::size_t in_left = std::strlen(in);
    char* o = out;
    std::size_t out_left = static_cast<std::size_t>(room);
    // The descriptor is shared by all calls; this puts it back in its initial state.
    iconv(to_shift_jis, nullptr, nullptr, nullptr, nullptr);
    while (in_left > 0) {
        // Even when it fails, iconv moves in and o past what it converted, so the loop goes on
        // from the offending character.
        if (iconv(to_shift_jis, &in, &in_left, &o, &out_left) != static_cast<std::size_t>(-1)) {
            break;
        }
        if (errno != EILSEQ || out_left == 0) break; // full, or a cut character at the end
        // Skips the whole character, so a 3-byte one that CP932 lacks yields one "?" and not
        // three.
        int skip =
            utf8_length(reinterpret_cast<unsigned char*>(in), static_cast<int>(strnlen(in, 4)));
        *o++ = '?';
        out_left--;
        in += skip;
        in_left -= static_cast<std::size_t>(skip);
    }
    *utf8 = in;
    return static_cast<int>(o - out);
}

int convert_program_text(const char** utf8, char* out, int room) {
    if (room <= 0) return 0;
    // If the converter cannot be opened, the text goes out as UTF-8 bytes.
    if (run_encoding == TextEncoding::ShiftJis && open_shift_jis()) {
        return convert_to_shift_jis(utf8, out, room);
    }
    return copy_whole_characters(utf8, out, room);
}

int encode_program_text(const char* utf8, char* out, int size) {
    if (size <= 0) return 0;
    // One byte is held back for the NUL, so size 1 gives an empty text. Only the local copy of
    // utf8 moves; the caller does not learn where a cut fell.
    int written = convert_program_text(&utf8, out, size - 1);
    out[written] = '\0';
    return written;
}

// --- user texts to and from UTF-8 ---------------------------------------------------------

struct Conversion {
    const char* to;
    const char* from;
    iconv_t cd;
    bool opened;
};
static Conversion shift_jis_to_utf8 = {"UTF-8", "CP932", reinterpret_cast<iconv_t>(-1), false};
static Conversion utf8_to_shift_jis = {"CP932", "UTF-8", reinterpret_cast<iconv_t>(-1), false};

static bool convert_whole_text(Conversion* c, const char* text, char* out, int size) {
    if (!c->opened) {
        c->cd = iconv_open(c->to, c->from);
        c->opened = true;
    }
    if (c->cd == reinterpret_cast<iconv_t>(-1) || size <= 0) return false;
    char* in = const_cast<char*>(text);
    std::size_t in_left = std::strlen(text);
    char* o = out;
    std::size_t out_left = static_cast<std::size_t>(size - 1);
    iconv(c->cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(c->cd, &in, &in_left, &o, &out_left) == static_cast<std::size_t>(-1)) return false;
    *o = '\0';
    return true;
}

static bool copy_whole_text(const char* text, char* out, int size) {
    int n = std::snprintf(out, static_cast<std::size_t>(size), "%s", text);
    return n >= 0 && n < size;
}

bool user_text_to_utf8(const char* text, char* out, int size) {
    if (run_encoding == TextEncoding::ShiftJis)
        return convert_whole_text(&shift_jis_to_utf8, text, out, size);
    return copy_whole_text(text, out, size);
}

bool user_text_from_utf8(const char* utf8, char* out, int size) {
    if (run_encoding == TextEncoding::ShiftJis)
        return convert_whole_text(&utf8_to_shift_jis, utf8, out, size);
    return copy_whole_text(utf8, out, size);
}
