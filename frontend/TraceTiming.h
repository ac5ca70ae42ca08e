// The trace's pace as scene settings: steps per timer tick and timer period.
#pragma once

namespace FE {

// Integer settings entry 2 read as signed; 10 when the entry is missing.
int traceStepCount();

} // namespace FE
