#pragma once

namespace vardello {

// All state of the range mapping experiment (filled in with the experiment itself).
struct RangeTestState {};

}  // namespace vardello
