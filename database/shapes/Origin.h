// The work origin (class 2): six axis values, X, Y, Z, A, B, C, that tool
// positions are measured from.
#pragma once

namespace DQ {

// The session origin's six values (lengths and radians) into out; zeros
// when there is no origin or it holds no values.
void originValues(double* out);

} // namespace DQ
