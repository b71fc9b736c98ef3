// Writes the constants file: pi, ln 2, sqrt(2) - 1 and tan(pi/16) as records of keys 101 to
// 104, each with 60 eight-digit groups after the point, computed with renop two groups finer
// and cut, and a header with the digests of its records for the loader to know them.
// Usage: make_constants [--digests=<header>] <file>...
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "arith/renop.h"
#include "funcs/arc_series.h"
#include "funcs/record_digest.h"

static constexpr int KEPT_UNITS = -60;
static constexpr int WORK_UNITS = KEPT_UNITS - 2;
static constexpr int ROOM = 300; // words of each number below

static Word pi[ROOM], ln2[ROOM], sqrt21[ROOM], tan16[ROOM];
static Word power[ROOM], term[ROOM], root[ROOM], prev[ROOM], value[ROOM];

// x = v at the working exponent (a sum takes the exponent of its second operand).
static void set_integer(MpNumber* x, int v) {
    mp_set_long(x, Word(v < 0 ? -v : v), 0, v < 0);
    mp_mul_small(x, 1, EXP_GIVEN, ROUND_DOWN, WORK_UNITS);
}

static void arc_series(MpNumber* out, int m, int sign) {
    arc_reciprocal_series(out, m, sign, WORK_UNITS, power, term);
}

// out = sqrt(a) for 1 <= a < 4 by Newton's iteration from 1.5, until a step changes nothing.
static void square_root_of(MpNumber* out, const MpNumber* a) {
    set_integer(out, 3);
    mp_div_small(out, 2, EXP_GIVEN, ROUND_DOWN, WORK_UNITS);
    for (int i = 0; i < 64; ++i) {
        mp_copy(prev, out);
        mp_copy(out, a);
        mp_div(out, prev, EXP_GIVEN, ROUND_DOWN, WORK_UNITS);
        mp_add(out, prev, ROUND_DOWN);
        mp_div_small(out, 2, EXP_GIVEN, ROUND_DOWN, WORK_UNITS);
        mp_sub(prev, out, ROUND_DOWN);
        if (mp_sign(prev) == 0) break;
    }
}

static void compute_constants() {
    // pi = 16 atan(1/5) - 4 atan(1/239)  (Machin)
    arc_series(pi, 5, -1);
    mp_mul_small(pi, 16, EXP_GIVEN, ROUND_DOWN, WORK_UNITS);
    arc_series(value, 239, -1);
    mp_mul_small(value, 4, EXP_GIVEN, ROUND_DOWN, WORK_UNITS);
    mp_sub(pi, value, ROUND_DOWN);
    // ln 2 = 2 atanh(1/3)
    arc_series(ln2, 3, +1);
    mp_double(ln2);
    // sqrt(2) - 1
    set_integer(value, 2);
    square_root_of(root, value);
    mp_copy(sqrt21, root);
    set_integer(value, 1);
    mp_sub(sqrt21, value, ROUND_DOWN);
    // tan(pi/16) = t / (1 + sqrt(1 + t^2)) with t = tan(pi/8) = sqrt(2) - 1
    mp_copy(value, sqrt21);
    mp_mul(value, sqrt21, EXP_GIVEN, ROUND_DOWN, WORK_UNITS);
    set_integer(term, 1);
    mp_add(term, value, ROUND_DOWN);
    square_root_of(root, term);
    set_integer(value, 1);
    mp_add(root, value, ROUND_DOWN);
    mp_copy(tan16, sqrt21);
    mp_div(tan16, root, EXP_GIVEN, ROUND_DOWN, WORK_UNITS);
    for (MpNumber* c : {pi, ln2, sqrt21, tan16})
        mp_mul_small(c, 1, EXP_GIVEN, ROUND_DOWN, KEPT_UNITS);
}

static bool write_word(std::FILE* f, unsigned v) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(v & 0xFF),
                                    static_cast<unsigned char>(v >> 8)};
    return std::fwrite(bytes, 1, 2, f) == 2;
}

static bool write_file(const char* path) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = true;
    int key = 101;
    for (const MpNumber* c : {pi, ln2, sqrt21, tan16}) {
        ok = ok && write_word(f, unsigned(key++));
        for (int i = 0; i < mp_length(c); ++i)
            ok = ok && write_word(f, c[i]);
    }
    return std::fclose(f) == 0 && ok;
}

// The digests of the records written, for the loader to know them (funcs/record_digest.h).
static bool write_digests(const char* path) {
    std::FILE* f = std::fopen(path, "w");
    if (!f) return false;
    std::fprintf(f, "// Written by make_constants: the digests of the records of the constants file"
                    " it wrote.\n#pragma once\n\n#include <cstdint>\n\n"
                    "inline constexpr std::uint64_t BUILT_RECORD_DIGESTS[] = {\n");
    int key = 101;
    for (const MpNumber* c : {pi, ln2, sqrt21, tan16})
        std::fprintf(f, "    0x%016llxull,\n",
                     static_cast<unsigned long long>(record_digest(key++, c, mp_length(c))));
    std::fprintf(f, "};\n");
    return std::fclose(f) == 0;
}

int main(int argc, char** argv) {
    static const char DIGESTS[] = "--digests=";
    const char* digests = argc > 1 && std::strncmp(argv[1], DIGESTS, sizeof DIGESTS - 1) == 0
                              ? argv[1] + sizeof DIGESTS - 1
                              : nullptr;
    const int first_file = digests ? 2 : 1;
    if (argc <= first_file) {
        std::fprintf(stderr, "usage: make_constants [--digests=<header>] <file>...\n");
        return 2;
    }
    (void)mp_init(); // the power table the rescalings use
    compute_constants();
    if (digests && !write_digests(digests)) {
        std::fprintf(stderr, "make_constants: cannot write %s\n", digests);
        return 1;
    }
    for (int i = first_file; i < argc; ++i) {
        if (!write_file(argv[i])) {
            std::fprintf(stderr, "make_constants: cannot write %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
