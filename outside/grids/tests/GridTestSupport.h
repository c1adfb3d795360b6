#pragma once
// ASCII node lists for the grid component's tests.

#include <cstdio>
#include <functional>
#include <string>

namespace gridstest {

// A node list over rows x columns nodes from (south, west) at `spacing`, the two values of a
// node given by `values` (row 0 southernmost, column 0 westernmost).
inline std::string AsciiGrid(double south, double west, double spacing, int rows, int columns,
                             const std::function<std::pair<double, double>(double, double)>& values,
                             bool southPositive = false, bool westPositive = false) {
  char line[160];
  std::string out = "# made by the tests\n";
  std::snprintf(line, sizeof line, "SOUTH %.10g\nNORTH %.10g\nWEST %.10g\nEAST %.10g\nSPACING %.10g %.10g\n", south,
                south + (rows - 1) * spacing, west, west + (columns - 1) * spacing, spacing, spacing);
  out += line;
  out += std::string("SOUTHPOSITIVE ") + (southPositive ? "1" : "0") + "\nWESTPOSITIVE " + (westPositive ? "1" : "0") +
         "\nNODES\n";
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const double a = south + r * spacing, b = west + c * spacing;
      const auto [v1, v2] = values(a, b);
      std::snprintf(line, sizeof line, "%.10g %.10g %.17g %.17g\n", a, b, v1, v2);
      out += line;
    }
  return out;
}

}  // namespace gridstest
