#pragma once

namespace common {

// The progress display of an outer iteration. Null in the console and library programs;
// the fleet window program attaches its progress dialog, which then drives the iteration.
class TOptGauge {
 public:
  virtual ~TOptGauge() = default;
  // Runs the display modally; returns when it closes. While it runs it drives the iteration.
  virtual int Execute() = 0;
  // Shows the iteration number (the second argument is 0).
  virtual void SetPar(int iteration, int unused) = 0;
  // Shows a found value, or with null the display's state for no value found.
  virtual void SetFound(const float* value) = 0;
};

}  // namespace common
