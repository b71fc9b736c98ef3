// Natural logarithm, on the binary form.
#include "funcs/bin_exp_log.h"
#include "funcs/common.h"
#include "funcs/funcs.h"

// Digits of |ln x| before the point: below 10^6 for every stored x (|ln x| < 301800).
static constexpr int LOG_INTEGER_DIGITS = 6;

// ln x in the binary form: x converted once (within c eps relatively, which moves ln x by
// c eps absolutely), bf_log's bound added, truncated at p; evaluated again finer while a
// truncation boundary lies within the bound. ln 1 = 0 is exact and never loops.
FuncStatus natural_log(MpNumber* dst, const MpNumber* x, int p) {
    if (mp_sign(x) <= 0) return FUNC_OUT_OF_DOMAIN;
    static BinFloat xb, y;
    int prec = bf_first_precision(-8L * p + LOG_INTEGER_DIGITS);
    for (;;) {
        const std::uint64_t c = bf_from_number(&xb, x, prec + 1);
        const BfError e = bf_error_sum(bf_log(&y, &xb, prec), {2 * c + 2, -64L * prec});
        const BfOutcome outcome = bf_truncate(dst, &y, e, p, FUNCS_WORD_LIMIT);
        if (outcome != BF_RETRY) return outcome == BF_DONE ? FUNC_OK : FUNC_TOO_LARGE;
        const int next = bf_next_precision(prec);
        if (next == BF_NO_PRECISION) break;
        prec = next;
    }
    return bf_truncate(dst, &y, {0, 0}, p, FUNCS_WORD_LIMIT) == BF_DONE ? FUNC_OK : FUNC_TOO_LARGE;
}
