// Natural logarithm, on the binary form.
#include "funcs/bin_exp_log.h"
#include "funcs/common.h"
#include "funcs/funcs.h"
#include "funcs/steps.h"
#include "funcs/ziv.h"

// Digits of |ln x| before the point: below 10^6 for every stored x (|ln x| < 301800).
static constexpr int LOG_INTEGER_DIGITS = 6;

// x within c eps (of the conversion's limbs) relatively, c eps <= 1/2, moves ln x by at most
// twice as much absolutely (|ln(1 + d)| <= 2 |d| for |d| <= 1/2); two units to spare.
ErrorBound log_of_number(BinFloat* y, const MpNumber* x, int conversion, int prec) {
    static BinFloat xb;
    const EpsUnits c = bf_from_number(&xb, x, conversion);
    const ErrorBound moved = error_of(2 * c + 2, -64L * (conversion - 1));
    return error_sum(bf_log(y, &xb, prec), moved);
}

// ln x in the binary form: x converted once, a limb finer than the logarithm so that its
// error stays far below the logarithm's, truncated at p; evaluated again finer while a
// truncation boundary lies within the bound. ln 1 = 0 is exact and never loops; the loop's
// end, unsettled, is never reached (ln x of a decimal x other than 1 is transcendental).
FuncStatus natural_log(MpNumber* dst, const MpNumber* x, int p) {
    if (mp_sign(x) <= 0) return FUNC_OUT_OF_DOMAIN;
    return ziv_loop(bf_first_precision(-8L * p + LOG_INTEGER_DIGITS), [&](int& prec) {
        static BinFloat y;
        const ErrorBound e = log_of_number(&y, x, prec + 1, prec);
        return bf_truncate(dst, &y, e, p, FUNCS_WORD_LIMIT);
    });
}
