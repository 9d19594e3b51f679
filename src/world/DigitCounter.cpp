#include "world/DigitCounter.h"

void DigitCounter::setValue(uint32_t value)
{
    current = value;
    uint32_t quotient = value;
    for (unsigned i = 0; i < count; ++i) {
        targets[i] = float(quotient);
        quotient /= 10;
    }
}
