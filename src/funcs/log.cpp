// Natural logarithm; and ln 2 from the constants file at its finest for the decimal powers.
#include <cstdio>

#include "funcs/bin_exp_log.h"
#include "funcs/common.h"
#include "funcs/funcs.h"
#include "platform/files.h"

// ln 2 as the constants file holds it, at its finest; unset until read.
static Word finest_log2[2 * 100];
static bool finest_log2_read = false;

static void read_finest_log2() {
    finest_log2_read = true;
    finest_log2[0] = 0;
    char path[4096];
    if (!locate_data_file(CONSTANTS_FILE_NAME, path, sizeof path)) return;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return;
    if (read_keyed_number(102, finest_log2, file) == 0) finest_log2[0] = 0;
    std::fclose(file);
}

// The finer ln 2 serves only when it is the stored one's record: cut to the stored
// exponent it gives the stored number, word for word.
static bool finest_agrees_with_stored() {
    const MpNumber* stored = mp_areas.log2;
    static Word cut[2 * 100];
    if (constant_unset(finest_log2) || mp_exponent(finest_log2) > mp_exponent(stored)) return false;
    mp_copy(cut, finest_log2);
    bring_to_exponent(cut, mp_exponent(stored), ROUND_DOWN);
    const int n = mp_length(cut);
    if (n != mp_length(stored)) return false;
    for (int i = 0; i < n; ++i)
        if (cut[i] != stored[i]) return false;
    return true;
}

const MpNumber* log2_for(int e) {
    const MpNumber* stored = mp_areas.log2;
    if (constant_unset(stored) || mp_exponent(stored) <= e) return stored;
    if (!finest_log2_read) read_finest_log2();
    return finest_agrees_with_stored() ? finest_log2 : stored;
}

// Digits of |ln x| before the point: below 10^6 for every stored x (|ln x| < 301800).
static constexpr int LOG_INTEGER_DIGITS = 6;

// ln x in the binary form: x converted once (within c eps relatively, which moves ln x by
// c eps absolutely), bf_log's bound added, truncated at p; evaluated again finer while a
// truncation boundary lies within the bound. ln 1 = 0 is exact and never loops.
int natural_log(MpNumber* dst, const MpNumber* x, int p) {
    if (mp_sign(x) <= 0) return FUNC_OUT_OF_DOMAIN;
    static BinFloat xb, y;
    int prec = bf_first_precision(-8L * p + LOG_INTEGER_DIGITS);
    for (;;) {
        const std::uint64_t c = bf_from_number(&xb, x, prec + 1);
        const BfError e = bf_error_sum(bf_log(&y, &xb, prec), {2 * c + 2, -64L * prec});
        const BfOutcome outcome = bf_truncate(dst, &y, e, p, FUNCS_WORD_LIMIT);
        if (outcome != BF_RETRY) return outcome == BF_DONE ? 0 : FUNC_OUT_OF_DOMAIN;
        const int next = bf_next_precision(prec);
        if (next == 0) break;
        prec = next;
    }
    return bf_truncate(dst, &y, {0, 0}, p, FUNCS_WORD_LIMIT) == BF_DONE ? 0 : FUNC_OUT_OF_DOMAIN;
}
