/*
 * Gives invINTENSITY another name and description; the whole computation is inherited, so a change
 * there changes this result too.
 */
#include "invariants/invrwbetweenness.h"

invRWBETWEENNESS::invRWBETWEENNESS(bool withDisplay)
    : invINTENSITY(withDisplay, "RWBETWEENNESS",
                   "Random walk betweenness, the sum of the intensities that would go through each edge if all "
                   "edges were resistances of 1 Ohm, and a current on 1 Amp goes from any node to any other.")
{
}
