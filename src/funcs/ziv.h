// Ziv's strategy, the one retry loop of the functions: evaluate with a proven error bound,
// truncate when no truncation boundary lies within the bound, else evaluate again with twice
// the limbs. Every function's loop is this one, and it ends the same way for all: when the
// finest precision still straddles a boundary, the result is FUNC_UNSETTLED, never a value
// that is not proven.
#pragma once

#include "funcs/bin_number.h"
#include "funcs/funcs.h"

// evaluate(prec) makes one evaluation at prec limbs and returns BF_DONE (dst written),
// BF_RETRY or BF_TOO_LARGE. It may raise prec (a tangent near a pole finds that it needs
// more digits): the next evaluation doubles what it leaves.
template <class Evaluation> [[nodiscard]] FuncStatus ziv_loop(int prec, Evaluation evaluate) {
    for (; prec != BF_NO_PRECISION; prec = bf_next_precision(prec)) {
        const BfOutcome outcome = evaluate(prec);
        if (outcome == BF_DONE) return FUNC_OK;
        if (outcome != BF_RETRY) return FUNC_TOO_LARGE;
    }
    return FUNC_UNSETTLED;
}
