// The functions' fine constants in binary, computed as far as they are asked for and kept:
// pi and ln 2 to any precision the binary form holds. They depend on nothing the user sets,
// so nothing resets them.
#pragma once

#include "funcs/bin_float.h"

// pi and ln 2 to prec limbs (prec < BF_LIMBS), within 2 eps relatively. The
// value stays until the next call for the same constant.
const BinFloat* bf_pi(int prec);
const BinFloat* bf_ln2(int prec);
