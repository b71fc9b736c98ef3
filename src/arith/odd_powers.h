// The odd parts 5^(8k) of the powers 10^(8k) = 5^(8k) * 2^(8k): a rescaling multiplies or
// divides by the odd part and shifts by 8k bits, 30 % less work than the power itself.
#pragma once

#include <cstdint>

#include "arith/limbs.h"

// Largest k whose odd part is built: 5^(8k) then fills about LIMBS_MAX limbs, and 10^(8k)
// is far longer than any mantissa the library holds.
constexpr int ODD_POWER_UNITS_MAX = 3500;

struct OddPower {
    const Limb* limbs; // 5^(8k), least significant limb first
    int n;             // limbs, the top one nonzero
    LimbDivisor divisor;
};

constexpr int ODD_TABLE_LIMBS = 19;                                      // 5^504: 1171 bits
constexpr int ODD_BUILT_LIMBS = ODD_POWER_UNITS_MAX * 18576 / 64000 + 2; // 8 log2 5 < 18.576
constexpr int ODD_BUILT_SLOTS = 4;

struct OddPowerEntry {
    OddPower power;
    Limb limbs[ODD_TABLE_LIMBS];
    Limb normalised[ODD_TABLE_LIMBS];
};

// A power beyond the table, kept while it is among the most recently used.
struct OddPowerSlot {
    int k; // 0: empty
    unsigned last_use;
    OddPower power;
    Limb limbs[ODD_BUILT_LIMBS];
    Limb normalised[ODD_BUILT_LIMBS];
};

// Units of the rescalings whose whole power 10^(8k) is one limb: those multiply or divide by
// the power itself, with no odd part and no shift.
constexpr int ONE_LIMB_UNITS = 2;

// The odd parts the library keeps (in MpLibrary): k = 1..63 each built on its first use, a
// few beyond; and the one-limb powers made ready for division.
// The small members come first, on the page of the library's own fields, which a start
// touches anyway.
struct OddPowers {
    Limb one_limb[ONE_LIMB_UNITS + 1]; // [k] = 10^(8k)
    Limb
        one_limb_normalised[ONE_LIMB_UNITS + 1]; // their limbs as limbs_prepare_divisor shifts them
    LimbDivisor one_limb_divisor[ONE_LIMB_UNITS + 1];
    std::uint64_t table_built; // bit k: the table's entry k is built
    unsigned use_clock;
    OddPowerEntry table[MP_POWER_TABLE_UNITS + 1];
    OddPowerSlot built[ODD_BUILT_SLOTS];
    Limb product[ODD_BUILT_LIMBS + ODD_TABLE_LIMBS]; // scratch of a power being built
};

// Makes the one-limb powers ready (called by mp_init). The table's entries are built when
// first asked for: a start-up uses a few, and builds and touches only those.
void odd_powers_init();
// The odd part of 10^(8k), 1 <= k <= ODD_POWER_UNITS_MAX: from the table, or beyond it from a
// few slots filled as needed and reused by the most recent use; nullptr for any other k. The
// entry stays valid until the next call.
const OddPower* odd_power(int k);
