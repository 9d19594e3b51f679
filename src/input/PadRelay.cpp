/*
 * Ends the program when a relay is built on a null source, because its queries go straight through
 * that pointer.
 */
#include "input/PadRelay.h"

#include "core/FatalError.h"

PadRelay::PadRelay(PadSource* source)
    : source(source)
{
    if (!source)
        fatalError("PadRelay made without a pad device");
}
