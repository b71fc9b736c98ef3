// The constants file: records read by key, the constants loaded for a precision and checked,
// the search for the file, and the notice of a refused record.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "funcs/built_constants.h"
#include "funcs/common.h"
#include "funcs/funcs.h"
#include "funcs/record_digest.h"
#include "platform/files.h"
#include "platform/terminal.h"

static constexpr int PATH_BYTES = 4096;
static constexpr int CONSTANT_COUNT = 4;

// The place of constant i (key 101 + i): pi, ln 2, sqrt 21, tan 1/16.
static MpNumber* constant_place(int i) {
    MpNumber* const places[CONSTANT_COUNT] = {funcs_areas.pai, funcs_areas.log2, funcs_areas.sqrt21,
                                              funcs_areas.tan16};
    return places[i];
}

// The constants (bit i for key 101 + i) that the last load found in its file.
static unsigned found_in_file = 0;

// A record longer than a scratch number (2w words, w = 100) cannot be ours; it is passed over.
static constexpr int LONGEST_RECORD_WORDS = 200;

// Reads n little-endian 16-bit words (n <= LONGEST_RECORD_WORDS), in one call; false when
// the file ends first.
static bool read_words(Word* dst, int n, std::FILE* file) {
    unsigned char bytes[2 * LONGEST_RECORD_WORDS];
    const auto size = static_cast<std::size_t>(2 * n);
    if (std::fread(bytes, 1, size, file) != size) return false;
    for (int i = 0; i < n; ++i)
        dst[i] = static_cast<Word>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return true;
}

// Total words of a number from its first two words.
static int record_words(const Word* first) {
    // a long header with no mantissa word is no number: as an unset header, 0
    if (first[0] & 0x8000) return (first[1] & 0x7FFF) == 0 ? 0 : (first[1] & 0x7FFF) + 2;
    return (first[0] & 0x7F) + 1;
}

int read_keyed_number(int key, MpNumber* dst, std::FILE* file) {
    if (key < 1) return KEY_NOT_FOUND;
    for (;;) {
        Word record_key = 0;
        if (!read_words(&record_key, 1, file) || !read_words(dst, 2, file)) return KEY_NOT_FOUND;
        const int words = record_words(dst);
        if (words < 2) return KEY_NOT_FOUND; // an unset header: the file is no constants file
        const bool wanted = static_cast<std::int16_t>(record_key) == key;
        if (words > LONGEST_RECORD_WORDS) {
            if (std::fseek(file, 2L * (words - 2), SEEK_CUR) != 0) return KEY_NOT_FOUND;
            continue;
        }
        const bool complete = read_words(dst + 2, words - 2, file);
        if (wanted && complete) return 2 * words;
        if (!complete && !wanted) return KEY_NOT_FOUND;
    }
}

// Words of each constant's place: they are laid out one after the other.
static int place_words() {
    return static_cast<int>(funcs_areas.log2 - funcs_areas.pai);
}

// What the loader knows of each place's value: whether it was cut from a record of the file
// built with this program, and the digest of the value as it was cut, so that a place changed
// since is not taken for that value.
struct LoadedConstant {
    bool from_built_record;
    std::uint64_t value_digest;
};
// 64-aligned, as the few other variables every start touches: the link sorts variables by
// alignment, so these lie together on the first pages of .bss (a page first touched costs
// about 2 us).
alignas(64) static LoadedConstant loaded[4];

static bool built_record(std::uint64_t digest) {
    for (std::uint64_t d : BUILT_RECORD_DIGESTS)
        if (d == digest) return true;
    return false;
}

static std::uint64_t place_digest(int i, const MpNumber* place) {
    return record_digest(101 + i, place, mp_length(place));
}

// Place i holds a value cut from a record of the built file, unchanged since.
static bool cut_from_built_record(int i, const MpNumber* place) {
    return loaded[i].from_built_record && loaded[i].value_digest == place_digest(i, place);
}

// Finds the next record of the key fine enough for exponent a and leaves it, cut to a, in
// place. False when the file ends first.
static bool load_one(int i, MpNumber* place, int a, std::FILE* file) {
    MpNumber* record = funcs_areas.cwrk;
    while (read_keyed_number(101 + i, record, file) != KEY_NOT_FOUND) {
        if (mp_exponent(record) > a) continue;
        const bool built = built_record(record_digest(101 + i, record, mp_length(record)));
        // down to a in steps the power table holds: for a record this short it cannot fail
        (void)bring_to_exponent(record, a, ROUND_DOWN);
        if (mp_length(record) > place_words()) continue; // no constant is that long: corrupt
        mp_copy(place, record);
        loaded[i] = {built, place_digest(i, place)};
        return true;
    }
    return false;
}

static FuncStatus load_constants_from(const char* path, int a) {
    if (a < -1000 || a >= 0) return FUNC_BAD_ARGUMENT;
    found_in_file = 0;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return FUNC_CONSTANTS_MISSING;
    FuncStatus status = FUNC_OK;
    for (int i = 0; i < CONSTANT_COUNT && status == FUNC_OK; ++i) {
        if (load_one(i, constant_place(i), a, file))
            found_in_file |= 1u << i;
        else
            status = FUNC_CONSTANTS_MISSING;
    }
    std::fclose(file);
    return status;
}

FuncStatus load_constants(int a) {
    if (a < -1000 || a >= 0) return FUNC_BAD_ARGUMENT;
    char path[PATH_BYTES];
    if (!locate_data_file(CONSTANTS_FILE_NAME, path, sizeof path)) return FUNC_CONSTANTS_MISSING;
    return load_constants_from(path, a);
}

// The integer part and first eight places of each constant, 10^8 times: a record that gives
// anything else is corrupt, and a wrong constant is worse than none.
static constexpr std::uint32_t LEADING_GROUPS[] = {314159265, 69314718, 41421356, 19891236};

// |x| <= units * 10^(8e); x is used up.
static bool within_units(MpNumber* x, int e, int units) {
    if (mp_sign(x) < 0) negate(x);
    if (bring_to_exponent(x, e, ROUND_DOWN) != MP_OK) return false;
    const MpHeader h = mp_read_header(x);
    const Word* m = mp_mantissa(x);
    for (int i = 0; i < h.length - 1; ++i)
        if (m[i] != 0) return false;
    return m[h.length - 1] <= units;
}

// Also refuses a number longer than its value needs (leading zero words), which would
// overrun the scratch numbers of the checks below.
static bool leading_groups_right(const MpNumber* x, std::uint32_t expected) {
    const MpHeader h = mp_read_header(x);
    if (h.exp > -1 || h.length > mp_words_for_units(-h.exp) + 1) return false;
    MpNumber* cut = funcs_areas.cwrk2;
    mp_copy(cut, x);
    if (mp_sign(cut) <= 0 || bring_to_exponent(cut, -1, ROUND_DOWN) != MP_OK) return false;
    const MpHeader c = mp_read_header(cut);
    const Word* m = mp_mantissa(cut);
    for (int i = 0; i < c.length - 2; ++i)
        if (m[i] != 0) return false;
    return mp_to_long(cut) == expected;
}

static int coarser(const MpNumber* a, const MpNumber* b) {
    return mp_exponent(a) > mp_exponent(b) ? mp_exponent(a) : mp_exponent(b);
}

// The checks drop the results of their steps: a step that fails leaves a difference that is
// not small, and the constant is dropped, which is the safe side.

// s (s + 2) = 1 for s = sqrt 2 - 1, checked one unit finer than s is held.
static bool sqrt21_right(const MpNumber* s) {
    const int e = mp_exponent(s);
    MpNumber* product = funcs_areas.cwrk3;
    MpNumber* diff = funcs_areas.cwrk4;
    set_from_text(product, "2");
    mp_add(product, s, ROUND_DOWN);
    (void)multiply_at(product, s, e - 1);
    set_from_text(diff, "1");
    mp_sub(diff, product, ROUND_DOWN);
    return within_units(diff, e, 4);
}

// tan(pi/8) = 2t / (1 - t^2) for t = tan(pi/16): s (1 - t^2) - 2t = 0.
static bool tan16_right(const MpNumber* t, const MpNumber* s) {
    const int e = coarser(t, s);
    MpNumber* square = funcs_areas.cwrk3;
    MpNumber* diff = funcs_areas.cwrk4;
    mp_copy(square, t);
    (void)multiply_at(square, t, e - 1);
    set_from_text(diff, "1");
    mp_sub(diff, square, ROUND_DOWN);
    (void)multiply_at(diff, s, e - 1);
    mp_copy(square, t);
    mp_mul_small(square, 2, EXP_GIVEN, ROUND_DOWN, e - 1);
    mp_sub(diff, square, ROUND_DOWN);
    return within_units(diff, e, 6);
}

// pi = 16 atan t; atan of t itself is its series alone, without pi.
static bool pai_right(const MpNumber* pai, const MpNumber* t) {
    const int e = coarser(pai, t);
    MpNumber* sixteenth = funcs_areas.cwrk6;
    MpNumber* diff = funcs_areas.cwrk5;
    if (arc_tangent(sixteenth, t, e - 1) != FUNC_OK) return false;
    mp_mul_small(sixteenth, 16, EXP_GIVEN, ROUND_DOWN, e - 1);
    mp_copy(diff, pai);
    mp_sub(diff, sixteenth, ROUND_DOWN);
    return within_units(diff, e, 20);
}

// Logarithms whose weighted sum is ln 2: 2 ln 1.5 - ln 1.125, ln 1.6 + ln 1.25, ln 2.
struct LogTerm {
    const char* x;
    int weight;
};
static constexpr LogTerm LN2_SUMS[][2] = {
    {{"1.5", 2}, {"1.125", -1}},
    {{"1.6", 1}, {"1.25", 1}},
    {{"2", 1}, {"1", 0}},
};

// sum = the weighted logarithms at p.
static void weighted_logs(MpNumber* sum, const LogTerm* terms, int p) {
    MpNumber* x = funcs_areas.cwrk3;
    MpNumber* term = funcs_areas.cwrk4;
    set_from_text(sum, "0");
    mp_mul_small(sum, 1, EXP_GIVEN, ROUND_DOWN, p);
    for (int i = 0; i < 2; ++i) {
        set_from_text(x, terms[i].x);
        (void)natural_log(term, x, p); // ln of 1 .. 2 always has a held truncation
        mp_mul_small(term, terms[i].weight, EXP_GIVEN, ROUND_DOWN, p);
        mp_add(sum, term, ROUND_DOWN);
    }
}

// The logarithm takes k ln 2 off its argument with the stored ln 2. With a stored 0 instead,
// a sum of the list comes out as m ln 2 for a small whole m that depends on those k; when
// m is not 0, m times the stored ln 2 must give the same.
static bool log2_right(MpNumber* log2) {
    const int e = mp_exponent(log2);
    MpNumber* stored = funcs_areas.cwrk6;
    MpNumber* sum = funcs_areas.cwrk5;
    MpNumber* check = funcs_areas.cwrk4;
    mp_copy(stored, log2);
    set_from_text(log2, "0");
    bool right = true;
    for (const LogTerm* terms : LN2_SUMS) {
        weighted_logs(sum, terms, e - 1);
        mp_copy(check, sum);
        int m = 0;
        if (mp_div(check, stored, EXP_GIVEN, ROUND_HALF_UP, 0) != MP_OK ||
            small_integer_value(check, &m) != FUNC_OK)
            m = 0;
        if (m == 0) continue;
        if (mp_sign(check) < 0) m = -m;
        mp_copy(check, stored);
        mp_mul_small(check, m, EXP_GIVEN, ROUND_DOWN, e - 1);
        mp_sub(check, sum, ROUND_DOWN);
        right = within_units(check, e, 8);
        break;
    }
    mp_copy(log2, stored);
    return right;
}

static bool drop_if(MpNumber* place, bool wrong) {
    if (wrong) place[0] = 0;
    return wrong;
}

// The checks of pi and ln 2 compute series at the constant's precision; a value cut from a
// record of the built file is known to pass them (the digests are those of the records
// written at build time), so it is spared them. Every other value is checked in full.
int drop_unusable_constants(int a) {
    bool known[CONSTANT_COUNT];
    for (int i = 0; i < CONSTANT_COUNT; ++i)
        known[i] = cut_from_built_record(i, constant_place(i));
    int dropped = 0;
    for (int i = 0; i < CONSTANT_COUNT; ++i) {
        MpNumber* c = constant_place(i);
        if (!constant_unset(c))
            dropped +=
                drop_if(c, mp_exponent(c) > a || !leading_groups_right(c, LEADING_GROUPS[i]));
    }
    if (!constant_unset(funcs_areas.log2) && !known[1])
        dropped += drop_if(funcs_areas.log2, !log2_right(funcs_areas.log2));
    // tan16 is checked with sqrt21, and pai with tan16: what cannot be checked goes too
    MpNumber* s = funcs_areas.sqrt21;
    MpNumber* t = funcs_areas.tan16;
    MpNumber* pai = funcs_areas.pai;
    if (!constant_unset(s)) dropped += drop_if(s, !sqrt21_right(s));
    if (!constant_unset(t)) dropped += drop_if(t, constant_unset(s) || !tan16_right(t, s));
    if (!constant_unset(pai))
        dropped += drop_if(pai, constant_unset(t) || (!known[0] && !pai_right(pai, t)));
    return dropped;
}

// As load_usable_constants, from the file at path ("" for none).
static FuncStatus load_usable_constants_from(const char* path, int a) {
    FuncStatus status = FUNC_CONSTANTS_MISSING;
    found_in_file = 0;
    try {
        if (path[0] != '\0') status = load_constants_from(path, a);
    } catch (const MpInterrupted&) {
        interrupt_clear(); // nothing to abandon: what was read so far is checked below
    } catch (const MpLengthGuard&) {
        // a record too long for the guard: the load stops there, as at the file's end
    }
    for (;;) {
        try {
            return drop_unusable_constants(a) != 0 ? FUNC_CONSTANTS_MISSING : status;
        } catch (const MpInterrupted&) {
            interrupt_clear();
        }
    }
}

FuncStatus load_usable_constants(int a) {
    char path[PATH_BYTES];
    locate_data_file(CONSTANTS_FILE_NAME, path, sizeof path); // "" when there is none
    return load_usable_constants_from(path, a);
}

// The constants the last load could not give: not found in its file, or found and dropped.
static unsigned refused_records() {
    unsigned refused = 0;
    for (int i = 0; i < CONSTANT_COUNT; ++i)
        if ((found_in_file & (1u << i)) == 0 || constant_unset(constant_place(i)))
            refused |= 1u << i;
    return refused;
}

FuncStatus load_searched_constants(int a, ConstantsRefusal told) {
    char path[PATH_BYTES];
    int place = 0;
    bool found = locate_data_file_from(CONSTANTS_FILE_NAME, &place, path, sizeof path);
    if (!found) return load_usable_constants_from("", a);
    for (;;) {
        const FuncStatus status = load_usable_constants_from(path, a);
        if (status == FUNC_OK) return FUNC_OK;
        // not on the stack: a start that finds its file would carry it below every later call
        static char next[PATH_BYTES];
        int next_place = place + 1;
        bool going_on = locate_data_file_from(CONSTANTS_FILE_NAME, &next_place, next, sizeof next);
        told(path, place, refused_records(), going_on);
        if (!going_on) return status;
        std::memcpy(path, next, sizeof path);
        place = next_place;
    }
}
