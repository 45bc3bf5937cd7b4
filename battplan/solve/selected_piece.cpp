/*
 * Finds the piece of a piecewise-linear function that a solution selects and returns its k1, k2
 * and selector values; a one-piece function reads its argument column directly, and a function of
 * more pieces takes the first piece whose w is 0.5 or more.
 */
#include "battplan/solve/selected_piece.h"

namespace battplan {

SelectedPieceOf SelectedPiece(const TLinearPieceWiseFunction& f, std::span<const double> x, int first, int column) {
  SelectedPieceOf s;
  const int p = f.Count();
  auto at = [&](int col) { return col >= 0 && static_cast<size_t>(col) < x.size(); };
  if (p == 1) {
    if (!at(column)) return s;
    s.piece = 0, s.zCol = column, s.z = x[static_cast<size_t>(column)], s.w = 1;
  } else {
    for (int q = 0; q < p && s.piece < 0; ++q) {
      // With p 3 and first 10, piece 1 reads z from column 11 and w from column 14.
      const int z = first + q, w = first + p + q;
      if (!at(z) || !at(w) || x[static_cast<size_t>(w)] < 0.5) continue;
      s.piece = q, s.zCol = z, s.wCol = w, s.z = x[static_cast<size_t>(z)], s.w = x[static_cast<size_t>(w)];
    }
    if (s.piece < 0) return s;
  }
  s.slope = f.K1()[static_cast<size_t>(s.piece)];
  s.intercept = f.K2()[static_cast<size_t>(s.piece)];
  return s;
}

}  // namespace battplan
