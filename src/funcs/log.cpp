// Natural logarithm, on the binary form.
#include "funcs/bin_exp_log.h"
#include "funcs/common.h"
#include "funcs/funcs.h"
#include "funcs/ziv.h"

// Digits of |ln x| before the point: below 10^6 for every stored x (|ln x| < 301800).
static constexpr int LOG_INTEGER_DIGITS = 6;

// ln x in the binary form: x converted once (within c eps relatively, which moves ln x by
// c eps absolutely), bf_log's bound added, truncated at p; evaluated again finer while a
// truncation boundary lies within the bound. ln 1 = 0 is exact and never loops; the loop's
// end, unsettled, is never reached (ln x of a decimal x other than 1 is transcendental).
FuncStatus natural_log(MpNumber* dst, const MpNumber* x, int p) {
    if (mp_sign(x) <= 0) return FUNC_OUT_OF_DOMAIN;
    return ziv_loop(bf_first_precision(-8L * p + LOG_INTEGER_DIGITS), [&](int& prec) {
        static BinFloat xb, y;
        const EpsUnits c = bf_from_number(&xb, x, prec + 1);
        // x within c eps' (of prec + 1) relatively moves ln x by as much, absolutely
        const ErrorBound e = error_sum(bf_log(&y, &xb, prec), error_of(2 * c + 2, -64L * prec));
        return bf_truncate(dst, &y, e, p, FUNCS_WORD_LIMIT);
    });
}
