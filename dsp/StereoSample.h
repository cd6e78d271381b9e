#pragma once

// Left and right side by side in one vector register. Every operation acts on
// both lanes alike, so each lane computes exactly what its channel would alone.
using StereoSample = double __attribute__ ((vector_size (2 * sizeof (double))));
