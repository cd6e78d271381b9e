#pragma once

// Left and right in the first two lanes of a vector of floats (the other two
// idle). Every operation acts on each lane alike, so each lane computes exactly
// what its channel would alone.
using StereoLanes = float __attribute__ ((vector_size (4 * sizeof (float))));
