#pragma once
// Which piece of a piecewise-linear relation a solution of the charging model stands on.
#include <span>

#include "battplan/model/piecewise_function.h"

namespace battplan {

struct SelectedPieceOf {
  int piece = -1;        // the piece chosen; -1 when no selector is at 1
  float slope = 0;       // k1 of the piece
  float intercept = 0;   // k2 of the piece
  double z = 0, w = 0;   // the values of the piece's selector columns z and w
  int zCol = -1, wCol = -1;
};

// The piece of f that x selects. A function of p > 1 pieces has 2p selector columns from
// `first`: z_0 .. z_(p-1), then w_0 .. w_(p-1); the piece is the one whose w is 1 (a binary
// column, taken as 1 from 0.5 up), with z its argument within the piece. A function of one
// piece has no selectors: the model prices its argument column `column` by that piece
// directly, so the piece is 0 with z the column's value and w 1.
SelectedPieceOf SelectedPiece(const TLinearPieceWiseFunction& f, std::span<const double> x, int first, int column);

}  // namespace battplan
