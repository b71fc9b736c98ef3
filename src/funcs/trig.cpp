// Sine, cosine and tangent of a stored number in radians, each the true value truncated at
// the unit of p. The argument is converted once to binary, reduced modulo pi/2 with pi as
// fine as its integer part needs, and the reduced angle r gives t = 1 - cos r by halvings,
// a short series and the doubling t -> 2t(2 - t); cos r = 1 - t, sin r = sqrt(t(2 - t)).
// The error bound of every step is written beside it; the finisher truncates when the bound
// allows it, and otherwise the whole is evaluated again, finer.
#include <cstdint>

#include "funcs/bin_constants.h"
#include "funcs/bin_number.h"
#include "funcs/common.h"
#include "funcs/funcs.h"
#include "funcs/series.h"
#include "funcs/small_trig.h"
#include "funcs/steps.h"
#include "funcs/ziv.h"

// Errors below are counted in units of eps = 2^(64 - 64 prec): one operation at prec limbs
// errs by less than eps relatively, whatever the bits of its top limb.
static long eps_exponent(int prec) {
    return 64 - 64L * prec;
}
// 1 ulp of a value below 2^bits at prec limbs is below 2^unit_exponent.
static long unit_exponent(long bits, int prec) {
    return bits + eps_exponent(prec) - 1;
}

// --- the reduction ----------------------------------------------------------------------

// Limbs that the integer part of |x| adds to the reduction: N pi/2 cancels that many of x's
// leading bits.
static int integer_limbs(const MpNumber* x) {
    const long bits = stored_bits(x) + 3;
    return bits > 0 ? static_cast<int>(bits / 64) + 1 : 0;
}

// n = the integer part of q, exact.
static void take_integer_part(BinFloat* n, const BinFloat* q) {
    if (q->n == 0 || q->exp >= 0) {
        bf_copy(n, q);
        return;
    }
    const int len = bf_floor_limbs(n->m, BF_LIMBS, q);
    n->n = len == 1 && n->m[0] == 0 ? 0 : len;
    n->exp = 0;
    n->negative = q->negative;
}

static int low_two_bits(const BinFloat* n) {
    if (n->n == 0 || n->exp >= 2) return 0;
    return static_cast<int>((n->m[0] << n->exp) & 3);
}

// n = an integer within 1/2 + 2^-20 of |x| / (pi/2): below 2^30 from |x| as a double (within
// 2^-50 relatively), else the quotient to 64 bits past its point.
static void count_quarter_turns(BinFloat* n, const BinFloat* ax, const BinFloat* half_pi) {
    if (bf_bits(ax) <= 30) {
        bf_set_u64(n, static_cast<std::uint64_t>(bf_to_double(ax) * 0.6366197723675814 + 0.5));
        return;
    }
    const int pn = static_cast<int>(bf_bits(ax) / 64) + 2;
    BinFloat a, h, q, half;
    bf_copy(&a, ax);
    bf_cut(&a, pn + 1);
    bf_copy(&h, half_pi);
    bf_cut(&h, pn + 1);
    bf_div(&q, &a, &h, pn);
    bf_set_u64(&half, 1);
    bf_mul_2exp(&half, &half, -1);
    bf_add(&q, &q, &half, pn);
    take_integer_part(n, &q);
}

// A cosine keeps r = x up to 5/4: cos x is cos r itself, t = 1 - cos r <= 0.69 lies inside the
// range the doubling's and the cosine's bounds take (t <= 0.75), and the reduction by pi/2 and
// the move back to the cosine are spared.
static bool cosine_keeps(const BinFloat* ax) {
    BinFloat limit;
    bf_set_u64(&limit, 5);
    limit.exp = -2;
    return bf_cmp_abs(ax, &limit) <= 0;
}

// Reduces |x| at pr limbs (a cosine's x up to 5/4 is kept); false when that is finer than the
// binary form holds. The error:
//   x converted:        ex eps relatively
//   N (pi/2 held):      pi within 2 eps of the limbs it is held to (one fewer at the form's
//                       finest), so N pi/2 within 2^(bits(N) + 2) of that eps
//   the product N pi/2: kept whole, or below one unit of its lowest bit where the form
//                       has no room for it
//   the difference:     1 ulp of r at pr
bool reduce_half_pi(Reduced* red, const MpNumber* x, int pr, bool cosine) {
    if (pr > BF_LIMBS) return false;
    BinFloat ax;
    const std::uint64_t ex = bf_from_number(&ax, x, pr);
    ax.negative = false;
    red->quadrant = 0;
    red->error = {ex, bf_bits(&ax) + eps_exponent(pr)};
    if (bf_bits(&ax) <= -1 || (cosine && cosine_keeps(&ax))) { // below 1/2: r is x itself
        bf_copy(&red->r, &ax);
        return true;
    }
    BinFloat half_pi, n, product;
    const int pi_limbs = pr < BF_LIMBS ? pr : BF_LIMBS - 1;
    bf_mul_2exp(&half_pi, bf_pi(pi_limbs), -1);
    count_quarter_turns(&n, &ax, &half_pi);
    if (n.n == 0) {
        bf_copy(&red->r, &ax);
        return true;
    }
    red->quadrant = low_two_bits(&n);
    const int whole = n.n + half_pi.n;
    bf_mul(&product, &n, &half_pi, whole < BF_LIMBS ? whole : BF_LIMBS);
    bf_sub(&red->r, &ax, &product, pr);
    ErrorBound e = red->error;
    e = error_sum(e, {1, bf_bits(&n) + 2 + eps_exponent(pi_limbs)});
    e = error_sum(e, {1, product.exp});
    if (!bf_is_zero(&red->r)) e = error_sum(e, {1, unit_exponent(bf_bits(&red->r), pr)});
    red->error = e;
    return true;
}

// --- sin r and cos r ----------------------------------------------------------------------

// The reduced angle's functions at prec limbs: cos r, sin r (signed as r, when asked for),
// and the bound of their computation in units of eps (the reduction's error comes on top).
struct SinCos {
    BinFloat cos;
    BinFloat sin;
    long t_units;       // relative error of t = 1 - cos r
    long t_bits;        // t < 2^t_bits (for t = 0: far below any bound)
    ErrorBound cos_cut; // the cut of 1 - t when its limbs below 1 did not all fit
};

// Halvings before the series: |s| = |r| / 2^k <= 2^-K. More halvings cost a square each and
// save series terms; K about sqrt(bits / 24) balanced them best in the benchmark (at least
// 2: the series' bound takes |s| <= 1/4).
static long halvings_for(const BinFloat* r, int prec) {
    long K = 2;
    while (24 * K * K < 64L * prec)
        ++K;
    const long k = K + bf_bits(r);
    return k > 0 ? k : 0;
}

// The divisors of the series of (1 - cos s) / (s^2 / 2) in u = s^2: (-u)^j 2 / (2j + 2)!.
static std::uint64_t cosine_divisor(std::uint64_t l) {
    return (2 * l + 1) * (2 * l + 2);
}

// t = 1 - cos s = (u/2) h, u = s^2 <= 1/16, h = sum_{j>=0} (-u)^j / (3 4)(5 6)..((2j+1)(2j+2))
// (series_of_divisors). Returns the bound of t in units of eps: h within (3N + 2k + 8 + N/k +
// 1) eps absolutely and h > 11/12, so one unit more relatively; u and the product one each.
static long one_minus_cos_series(BinFloat* t, const BinFloat* s, int prec) {
    BinFloat u, h;
    bf_mul(&u, s, s, prec);
    if (bf_is_zero(&u)) {
        bf_set_zero(t);
        return 0;
    }
    u.negative = true; // the series in -u
    int k = 1;
    const long terms = series_of_divisors(&h, &u, cosine_divisor, prec, &k);
    u.negative = false;
    bf_mul(t, &u, &h, prec);
    bf_mul_2exp(t, t, -1);
    return 3 * terms + 2 * k + terms / k + 12;
}

// t -> 4t - 2t^2 = 2t(2 - t), the doubling of 1 - cos, by a square and a difference: with
// t~ = t (1 + d) and the square within eps, the result errs relatively by at most
// d (2 - 2t)/(2 - t) + eps t/(2 - t) <= d + 0.6 eps for t <= 0.75, the difference adds eps,
// the second-order terms are far below eps: 3 eps a step is ample.
static void double_angle(BinFloat* t, int prec) {
    BinFloat square;
    bf_mul(&square, t, t, prec);
    bf_mul_2exp(&square, &square, 1);
    bf_mul_2exp(t, t, 2);
    bf_sub(t, t, &square, prec);
}

// From t = 1 - cos r (relative error n eps, n >= 7; t <= 0.31 for |r| <= pi/4 + 2^-19 and
// t <= 0.75 for an r moved to the cosine below):
//   cos r = 1 - t, taken with the limbs of t below 1 on top (a cosine next to 1 keeps its
//                       distance from 1): within (n + 1) eps t absolutely, and for
//                       t <= 0.31 (0.45 n + 1.5) eps relatively
//   sin r = sqrt(t (2 - t)) (only when asked): 2 - t errs by n eps t/(2 - t) from t and eps
//                       of its own, the product and the root eps each, and the root
//                       halves the rest: within (0.6 n + 2) eps relatively for t <= 0.31,
//                       (0.8 n + 2.5) <= (n + 2) eps for t <= 0.75
static void sin_cos_of(SinCos* sc, const BinFloat* r, int prec, bool with_sine) {
    sc->cos_cut = {0, 0};
    if (bf_is_zero(r)) {
        bf_set_u64(&sc->cos, 1);
        bf_set_zero(&sc->sin);
        sc->t_units = 0;
        sc->t_bits = -64L * BF_LIMBS;
        return;
    }
    BinFloat s, t;
    bf_copy(&s, r);
    s.negative = false;
    const long k = halvings_for(r, prec);
    bf_mul_2exp(&s, &s, -k);
    sc->t_units = one_minus_cos_series(&t, &s, prec);
    for (long i = 0; i < k; ++i)
        double_angle(&t, prec);
    sc->t_units += 3 * k;
    sc->t_bits = bf_bits(&t);
    BinFloat one, two, d;
    bf_set_u64(&one, 1);
    bf_set_u64(&two, 2);
    // A tiny r leaves t further below 1 than the binary form reaches: then 1 - t is cut, within
    // an ulp of 1 at the limbs it has (the cosine of such an r is answered before; a tangent's
    // relative bound has room for the ulp).
    long below_one = sc->t_bits < 0 ? (63 - sc->t_bits) / 64 : 0;
    if (prec + below_one > BF_LIMBS) {
        below_one = BF_LIMBS - prec;
        sc->cos_cut = {1, unit_exponent(1, BF_LIMBS)};
    }
    bf_sub(&sc->cos, &one, &t, static_cast<int>(prec + below_one));
    if (!with_sine) return;
    bf_sub(&d, &two, &t, prec);
    bf_mul(&d, &t, &d, prec);
    bf_sqrt(&sc->sin, &d, prec);
    sc->sin.negative = r->negative && !bf_is_zero(&sc->sin);
}

// Reduces x with an r fine enough for an absolute error of eps at w limbs (the extra limbs
// serve a tangent near a pole), r cut to w limbs (within 1 ulp more, taken as part of its
// error).
static bool reduce_to(Reduced* red, const MpNumber* x, int w, int extra, bool cosine) {
    if (!reduce_half_pi(red, x, w + integer_limbs(x) + extra, cosine)) return false;
    if (!bf_is_zero(&red->r)) {
        bf_cut(&red->r, w);
        red->error = error_sum(red->error, {1, unit_exponent(bf_bits(&red->r), w)});
    }
    return true;
}

// The limbs worked at for a result of `digits` digits evaluated at prec limbs: prec while
// its eps lies 12 bits or more below the result's last digit, else one limb more (eps counts
// a top limb of a single bit, so prec alone may leave no room for the bound). With bounds of
// some 2^6 eps a boundary then falls inside them in a few evaluations in a thousand (36 of
// the accuracy test's 10,851, most of them the cases that need twice the limbs anyway), and
// one limb fewer saves a fifth of the work at 64 places.
static int working_limbs(int prec, long digits) {
    const long needed = digits * 3322 / 1000 + 1 + 12; // log2 10 < 3.322
    return 64L * (prec - 1) >= needed ? prec : prec + 1;
}

// Digits of a result below 1 held at p.
static long digits_below_one(int p) {
    const long digits = 1 - 8L * p;
    return digits > 1 ? digits : 1;
}

// --- sine and cosine ----------------------------------------------------------------------

// sin or cos of |x| = N pi/2 + r by the quadrant: sin x = sin r, cos r, -sin r, -cos r and
// cos x = cos r, -sin r, -cos r, sin r for N mod 4 = 0, 1, 2, 3. Returns the bound: from the
// evaluation (n + 2) eps |sin r| or (n + 1) eps t; from the error dr of r, |dr| for sin r
// and |dr| (|r| + |dr|) for cos r (|d cos| <= |sin r| |dr| + dr^2 / 2), so that a cosine
// next to 1 needs no finer r.
static ErrorBound pick_by_quadrant(BinFloat* y, const SinCos* sc, const Reduced* red, int quadrant,
                                   int w) {
    const bool sine = quadrant % 2 == 0;
    bf_copy(y, sine ? &sc->sin : &sc->cos);
    if (quadrant >= 2 && !bf_is_zero(y)) y->negative = !y->negative;
    const std::uint64_t n = std::uint64_t(sc->t_units);
    if (sine) {
        const long sin_bits = bf_is_zero(&sc->sin) ? 0 : bf_bits(&sc->sin);
        return error_sum({n + 2, sin_bits + eps_exponent(w)}, red->error);
    }
    long size = error_bits(red->error);
    if (!bf_is_zero(&red->r) && bf_bits(&red->r) > size) size = bf_bits(&red->r);
    const ErrorBound argument = {red->error.ulps, red->error.exp + size + 2};
    return error_sum(error_sum({n + 1, sc->t_bits + eps_exponent(w)}, argument), sc->cos_cut);
}

static BfOutcome finish(MpNumber* dst, BinFloat* y, ErrorBound e, bool negate, int p) {
    if (negate && !bf_is_zero(y)) y->negative = !y->negative;
    return bf_truncate(dst, y, e, p, FUNCS_WORD_LIMIT);
}

static FuncStatus exact_value(MpNumber* dst, std::uint64_t v, int p) {
    BinFloat y;
    bf_set_u64(&y, v);
    return bf_truncate(dst, &y, {0, 0}, p, FUNCS_WORD_LIMIT) == BF_DONE ? FUNC_OK : FUNC_TOO_LARGE;
}

// sin x (cosine false) or cos x: quadrant 0 of the sine is quadrant 1 of the cosine moved on.
// A sine of an r of 1/4 or more is taken as the cosine of r -+ pi/2 from the neighbouring
// quadrant (sin(q pi/2 + r) = sin((q+1) pi/2 + r - pi/2)), which spares the root. There
// |r| <= pi/2 - 1/4, t <= 0.75: the doubling's bound holds (t <= 1), and so does the sine's and
// the cosine's above. The difference errs by 1 ulp of the new r and pi/2 by 1 ulp, at w.
static void move_to_cosine(Reduced* red, int* quadrant, int w) {
    BinFloat half_pi, moved;
    bf_mul_2exp(&half_pi, bf_pi(w), -1);
    const bool up = !red->r.negative;
    if (up)
        bf_sub(&moved, &red->r, &half_pi, w);
    else
        bf_add(&moved, &red->r, &half_pi, w);
    bf_copy(&red->r, &moved);
    *quadrant = (*quadrant + (up ? 1 : 3)) % 4;
    red->error = error_sum(red->error, {1, unit_exponent(1, w)});
    red->error = error_sum(red->error, {1, unit_exponent(bf_bits(&red->r), w)});
}

// cos x for an x with x^2/2 below the unit u = 10^(8p) (|x| < 2^b): 1 - x^2/2 < cos x < 1,
// so the truncation is 1 - u, and 0 at a unit of 1 or more. 1 - cos x may lie further below
// 1 than the binary form reaches, and no bound around it would stay clear of 1.
static bool cosine_below_the_unit(MpNumber* dst, const MpNumber* x, int p) {
    const long b = stored_bits(x) + 1;                   // a bit to spare over "about log2 |x|"
    if (2 * b > bf_bits_below_unit(p) - 3) return false; // x^2/2 < u/4
    if (p >= 0) return exact_value(dst, 0, p) == FUNC_OK;
    return bf_write_below_one(dst, p);
}

static FuncStatus sine_or_cosine(MpNumber* dst, const MpNumber* x, int p, bool cosine) {
    if (mp_sign(x) == 0) return exact_value(dst, cosine ? 1 : 0, p);
    if (cosine && cosine_below_the_unit(dst, x, p)) return FUNC_OK;
    if (small_sine_or_cosine(dst, x, p, cosine)) return FUNC_OK;
    const bool negate = !cosine && mp_sign(x) < 0;
    const long digits = digits_below_one(p);
    return ziv_loop(bf_first_precision(digits), [&](int& prec) {
        Reduced red;
        SinCos sc;
        BinFloat y;
        const int w = working_limbs(prec, digits);
        if (!reduce_to(&red, x, w, 0, cosine)) return BF_TOO_LARGE;
        int quadrant = (red.quadrant + (cosine ? 1 : 0)) % 4;
        if (quadrant % 2 == 0 && !bf_is_zero(&red.r) && bf_bits(&red.r) >= -1)
            move_to_cosine(&red, &quadrant, w);
        sin_cos_of(&sc, &red.r, w, quadrant % 2 == 0);
        const ErrorBound e = pick_by_quadrant(&y, &sc, &red, quadrant, w);
        return finish(dst, &y, e, negate, p);
    });
}

FuncStatus sine(MpNumber* dst, const MpNumber* x, int p) {
    return sine_or_cosine(dst, x, p, false);
}

FuncStatus cosine(MpNumber* dst, const MpNumber* x, int p) {
    return sine_or_cosine(dst, x, p, true);
}

// --- tangent ------------------------------------------------------------------------------

// Decimal digits of the longest result kept (FUNCS_WORD_LIMIT words of 16 bits), with one
// to spare: a tangent near a pole is truncated at a coarser unit, so no more is needed.
static constexpr long KEPT_DIGITS = FUNCS_WORD_LIMIT * 16 * 30103L / 100000 + 2;

// Near a pole the result is cot r ~ 1/r: its digits grow by those of 1/r (up to what is
// kept), and r is needed to the same relative precision, within 16 eps of |r| at w limbs.
// Returns false when prec and extra suffice; otherwise raises them. An r that does not yet
// show its size (zero, or within 16 times its error) doubles the reduction's limbs: x is a
// decimal and pi/2 irrational, so r is never truly 0.
static bool refine_near_pole(const Reduced* red, int p, int* prec, long* digits, int* extra) {
    if (bf_is_zero(&red->r) || error_bits(red->error) > bf_bits(&red->r) - 5) {
        *extra += *prec + *extra + 1;
        return true;
    }
    // |cot r| < 1/|r| <= 2^(z + 1): at most (z + 1) log10 2 + 1 digits above the point
    const long z = -bf_bits(&red->r);
    long want_digits = (z + 1) * 30103L / 100000 + 1 - 8L * p;
    if (want_digits > KEPT_DIGITS) want_digits = KEPT_DIGITS;
    if (want_digits > *digits) *digits = want_digits;
    const int want_prec = bf_first_precision(*digits);
    const long deficit =
        error_bits(red->error) - bf_bits(&red->r) - eps_exponent(working_limbs(*prec, *digits)) - 4;
    if (deficit <= 0 && want_prec <= *prec) return false;
    if (deficit > 0) *extra += static_cast<int>((deficit + 63) / 64);
    if (want_prec > *prec) *prec = want_prec;
    return true;
}

// tan x = tan r (N even) or -cot r (N odd), within (1.05 n + 5) eps relatively from sin r,
// cos r and their quotient, taken as (2n + 7) eps of |y|. The error dr of r adds 2.1 |dr| to
// tan r (1/cos^2 r), and to cot r relatively 2 |dr| / |sin 2r| <= 3.81 |dr| / 2^bits(r), as
// |r| >= 7/8 2^(bits(r) - 1) once |dr| is below 2^(bits(r) - 5).
static ErrorBound tangent_error(const BinFloat* y, const Reduced* red, const SinCos* sc, int w) {
    const long y_bits = bf_is_zero(y) ? 0 : bf_bits(y);
    const ErrorBound evaluation = {std::uint64_t(2 * sc->t_units + 7), y_bits + eps_exponent(w)};
    ErrorBound argument = error_times(red->error, 3);
    if (red->quadrant % 2 == 1)
        argument = error_times({red->error.ulps, red->error.exp - bf_bits(&red->r) + y_bits}, 4);
    return error_sum(evaluation, argument);
}

FuncStatus tangent(MpNumber* dst, const MpNumber* x, int p) {
    if (mp_sign(x) == 0) return exact_value(dst, 0, p);
    if (small_tangent(dst, x, p)) return FUNC_OK;
    const bool negative = mp_sign(x) < 0;
    int extra = 0;
    long digits = digits_below_one(p);
    return ziv_loop(bf_first_precision(digits), [&](int& prec) {
        Reduced red;
        SinCos sc;
        BinFloat y;
        int w = 0;
        do {
            w = working_limbs(prec, digits);
            if (!reduce_to(&red, x, w, extra, false)) return BF_TOO_LARGE;
        } while (red.quadrant % 2 == 1 && refine_near_pole(&red, p, &prec, &digits, &extra));
        sin_cos_of(&sc, &red.r, w, true);
        if (red.quadrant % 2 == 0)
            bf_div(&y, &sc.sin, &sc.cos, w);
        else
            bf_div(&y, &sc.cos, &sc.sin, w);
        const bool negate = (red.quadrant % 2 == 1) != negative;
        return finish(dst, &y, tangent_error(&y, &red, &sc, w), negate, p);
    });
}
