#pragma once
// Numbers in the JSON that the inspection commands print.

namespace renovo::app {

// The number a float's shortest text reads back as, so that 0.1f prints as 0.1 and not as
// the double nearest it, 0.10000000149011612; a double that no float holds keeps its own
// shortest digits. The sign of a zero is kept; infinities and NaN stay as they are, which
// JSON writes as null.
double jsonNumber(double v);

}  // namespace renovo::app
