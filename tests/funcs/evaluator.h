// The evaluator laid out as the calculator lays it out, for the programs that run expressions
// without a session: the MPFR accuracy test, the exact sweep and the function benchmarks.
// The expressions name no memory but those set by evaluator_store.
#pragma once

#include "arith/renop.h"
#include "expr/expr.h"

// The storage plan, the evaluator's areas and the calculator's length limit; once per run.
void evaluator_set_up();
// Compiles text for the evaluations that follow.
[[nodiscard]] ExprStatus evaluator_compile(const char* text);
// Evaluates what was compiled last at working exponent work into evaluator_result(), as the
// calculator evaluates a line it cuts afterwards: a last sum already at the precision may
// stay there. The length guard leaves by its exception.
[[nodiscard]] ExprStatus evaluator_evaluate(int work);
// Cuts the result from the working exponent to precision P, as the calculator does before it
// shows the value.
void evaluator_cut(int P);
MpNumber* evaluator_result();
// Memory `name` (one of MEMORY_NAME_LIST) = text as an assignment leaves it: evaluated at
// the working exponent of precision P and cut to P. A few memories have room.
[[nodiscard]] ExprStatus evaluator_store(char name, const char* text, int P);
