#pragma once
// The peer of composed painting: a control's Paint and its windowless children's, back to front, made
// straight into one bitmap with nothing skipped, no paint list, no scratch bitmap and no blit.
#include <benchmark/benchmark.h>

#include "Controls.h"

class TDIB;

// Paints Control at the origin of Bitmap, clipped to its bounds, then its windowless children in list order.
// Out of line, so that a profiler can count each call.
void PaintStraight(TControl& Control, TDIB& Bitmap);

// Paints Control straight into one bitmap of its size on each of State's iterations.
void PaintStraightRepeatedly(benchmark::State& State, TControl& Control);
