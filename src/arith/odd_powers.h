// The odd parts 5^(8k) of the powers 10^(8k) = 5^(8k) * 2^(8k): a rescaling multiplies or
// divides by the odd part and shifts by 8k bits, 30 % less work than the power itself.
#pragma once

#include "arith/limbs.h"

// Largest k whose odd part is built: 5^(8k) then fills about LIMBS_MAX limbs, and 10^(8k)
// is far longer than any mantissa the library holds.
constexpr int ODD_POWER_UNITS_MAX = 3500;

struct OddPower {
    const Limb* limbs; // 5^(8k), least significant limb first
    int n;             // limbs, the top one nonzero
    LimbDivisor divisor;
};

// Builds the table for k = 1..63 (called by mp_init).
void odd_powers_build_table();
// The odd part of 10^(8k), 1 <= k <= ODD_POWER_UNITS_MAX: from the table, or beyond it from a
// few slots filled as needed and reused by the most recent use; nullptr for any other k. The
// entry stays valid until the next call.
const OddPower* odd_power(int k);
