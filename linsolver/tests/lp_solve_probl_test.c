/* LPSolveProbl through liblinsolver.so from a C program, as the battery planner calls it: one
 * table of cases (model, arguments, expected result and outputs). Every call runs with stdout
 * and stderr redirected into files and with an empty current directory, which must all stay
 * empty; every call must leave the model arrays as they were. Exit code 0 when all pass. */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <dirent.h>

#include "lp_solve_probl.h"
#include "solver_assert_model.h"

/* ---- Models ---------------------------------------------------------------------------- */

typedef struct {
  int numcols, numrows, slots; /* slots: length of matind/matval (gaps included) */
  double *obj, *rhs, *matval, *lb, *ub;
  char *sense, *ctype;
  int *matbeg, *matcnt, *matind;
} Model;

static Model NewModel(int numcols, int numrows, int slots) {
  Model m;
  m.numcols = numcols;
  m.numrows = numrows;
  m.slots = slots;
  m.obj = calloc((size_t)numcols + 1, sizeof(double));
  m.lb = calloc((size_t)numcols + 1, sizeof(double));
  m.ub = calloc((size_t)numcols + 1, sizeof(double));
  m.ctype = calloc((size_t)numcols + 1, 1);
  m.matbeg = calloc((size_t)numcols + 1, sizeof(int));
  m.matcnt = calloc((size_t)numcols + 1, sizeof(int));
  m.rhs = calloc((size_t)numrows + 1, sizeof(double));
  m.sense = calloc((size_t)numrows + 1, 1);
  m.matind = calloc((size_t)slots + 1, sizeof(int));
  m.matval = calloc((size_t)slots + 1, sizeof(double));
  return m;
}

static void FreeModel(Model* m) {
  free(m->obj); free(m->lb); free(m->ub); free(m->ctype); free(m->matbeg); free(m->matcnt);
  free(m->rhs); free(m->sense); free(m->matind); free(m->matval);
}

static Model CopyModel(const Model* s) {
  Model m = NewModel(s->numcols, s->numrows, s->slots);
  memcpy(m.obj, s->obj, (size_t)s->numcols * sizeof(double));
  memcpy(m.lb, s->lb, (size_t)s->numcols * sizeof(double));
  memcpy(m.ub, s->ub, (size_t)s->numcols * sizeof(double));
  memcpy(m.ctype, s->ctype, (size_t)s->numcols);
  memcpy(m.matbeg, s->matbeg, (size_t)s->numcols * sizeof(int));
  memcpy(m.matcnt, s->matcnt, (size_t)s->numcols * sizeof(int));
  memcpy(m.rhs, s->rhs, (size_t)s->numrows * sizeof(double));
  memcpy(m.sense, s->sense, (size_t)s->numrows);
  memcpy(m.matind, s->matind, (size_t)s->slots * sizeof(int));
  memcpy(m.matval, s->matval, (size_t)s->slots * sizeof(double));
  return m;
}

/* Byte-wise equal, so that a NaN placed in an unused slot compares equal to itself. */
static int SameModel(const Model* a, const Model* b) {
  return memcmp(a->obj, b->obj, (size_t)a->numcols * sizeof(double)) == 0 &&
         memcmp(a->lb, b->lb, (size_t)a->numcols * sizeof(double)) == 0 &&
         memcmp(a->ub, b->ub, (size_t)a->numcols * sizeof(double)) == 0 &&
         memcmp(a->ctype, b->ctype, (size_t)a->numcols) == 0 &&
         memcmp(a->matbeg, b->matbeg, (size_t)a->numcols * sizeof(int)) == 0 &&
         memcmp(a->matcnt, b->matcnt, (size_t)a->numcols * sizeof(int)) == 0 &&
         memcmp(a->rhs, b->rhs, (size_t)a->numrows * sizeof(double)) == 0 &&
         memcmp(a->sense, b->sense, (size_t)a->numrows) == 0 &&
         memcmp(a->matind, b->matind, (size_t)a->slots * sizeof(int)) == 0 &&
         memcmp(a->matval, b->matval, (size_t)a->slots * sizeof(double)) == 0;
}

/* Column j of a model built column by column: its rows and values go into the next slots. */
static int nextSlot;
static void Column(Model* m, int j, double obj, double lb, double ub, char type, int n, const int* rows,
                   const double* vals) {
  m->obj[j] = obj;
  m->lb[j] = lb;
  m->ub[j] = ub;
  m->ctype[j] = type;
  m->matbeg[j] = nextSlot;
  m->matcnt[j] = n;
  for (int k = 0; k < n; ++k) {
    m->matind[nextSlot + k] = rows[k];
    m->matval[nextSlot + k] = vals[k];
  }
  nextSlot += n;
}

/* min -x1 - x2  s.t.  2 x1 + 2 x2 <= 3,  x1 - x2 >= -1,  0 <= x <= 10, columns of `type`.
 * Linear optimum -1.5; integer optimum -1. */
static Model SmallModel(char type) {
  Model m = NewModel(2, 2, 4);
  const int rows[] = {0, 1};
  const double c1[] = {2, 1}, c2[] = {2, -1};
  nextSlot = 0;
  Column(&m, 0, -1, 0, 10, type, 2, rows, c1);
  Column(&m, 1, -1, 0, 10, type, 2, rows, c2);
  m.sense[0] = 'L'; m.rhs[0] = 3;
  m.sense[1] = 'G'; m.rhs[1] = -1;
  return m;
}

/* The small model with a spare slot after each column and the columns stored in reverse
 * order; the spare slots hold a row index out of range and a NaN, which must never be read. */
static Model GappedModel(char type) {
  Model m = NewModel(2, 2, 6);
  m.obj[0] = m.obj[1] = -1;
  m.ub[0] = m.ub[1] = 10;
  m.ctype[0] = m.ctype[1] = type;
  m.matbeg[1] = 0; m.matcnt[1] = 2; /* x2: slots 0, 1 */
  m.matbeg[0] = 3; m.matcnt[0] = 2; /* x1: slots 3, 4 */
  m.matind[0] = 0; m.matval[0] = 2;
  m.matind[1] = 1; m.matval[1] = -1;
  m.matind[3] = 0; m.matval[3] = 2;
  m.matind[4] = 1; m.matval[4] = 1;
  m.matind[2] = m.matind[5] = 99;
  m.matval[2] = m.matval[5] = NAN;
  m.sense[0] = 'L'; m.rhs[0] = 3;
  m.sense[1] = 'G'; m.rhs[1] = -1;
  return m;
}

/* x1 + x2 = 1.5 over 0-1 columns: feasible as a linear model only. */
static Model IntegerInfeasibleModel(void) {
  Model m = NewModel(2, 1, 2);
  const int rows[] = {0};
  const double one[] = {1};
  nextSlot = 0;
  Column(&m, 0, 1, 0, 1, 'B', 1, rows, one);
  Column(&m, 1, 1, 0, 1, 'B', 1, rows, one);
  m.sense[0] = 'E'; m.rhs[0] = 1.5;
  return m;
}

/* x1 + x2 >= 3 with both at most 1. */
static Model InfeasibleModel(char type) {
  Model m = IntegerInfeasibleModel();
  m.ctype[0] = m.ctype[1] = type;
  m.sense[0] = 'G'; m.rhs[0] = 3;
  return m;
}

/* min -x1 - x2  s.t.  x1 - x2 >= 0, x >= 0 without upper bounds. */
static Model UnboundedModel(char type) {
  Model m = NewModel(2, 1, 2);
  const int rows[] = {0};
  const double plus[] = {1}, minus[] = {-1};
  nextSlot = 0;
  Column(&m, 0, -1, 0, INFINITY, type, 1, rows, plus);
  Column(&m, 1, -1, 0, INFINITY, type, 1, rows, minus);
  m.sense[0] = 'G'; m.rhs[0] = 0;
  return m;
}

/* The model on which the packaged solver asserts, as the planner passes it. */
static Model SolverAssertModel(void) {
  Model m = NewModel(ASSERT_MODEL_COLS, ASSERT_MODEL_ROWS, ASSERT_MODEL_NZ);
  memcpy(m.obj, kAssertObj, sizeof kAssertObj);
  memcpy(m.lb, kAssertLb, sizeof kAssertLb);
  memcpy(m.ub, kAssertUb, sizeof kAssertUb);
  memcpy(m.ctype, kAssertCtype, ASSERT_MODEL_COLS);
  memcpy(m.rhs, kAssertRhs, sizeof kAssertRhs);
  memcpy(m.sense, kAssertSense, ASSERT_MODEL_ROWS);
  for (int j = 0; j < ASSERT_MODEL_COLS; ++j) {
    m.matbeg[j] = kAssertBeg[j];
    m.matcnt[j] = kAssertBeg[j + 1] - kAssertBeg[j];
  }
  memcpy(m.matind, kAssertInd, sizeof kAssertInd);
  memcpy(m.matval, kAssertVal, sizeof kAssertVal);
  return m;
}

static unsigned rngState;
static int RandomBelow(int n) {
  rngState = rngState * 1103515245u + 12345u;
  return (int)((rngState >> 8) % (unsigned)n);
}

/* A multi-dimensional 0-1 knapsack: any packing is a solution, and proving the best one takes
 * far longer than the limit of its case. */
static Model KnapsackModel(int items, int rows) {
  Model m = NewModel(items, rows, items * rows);
  int* allRows = malloc(sizeof(int) * (size_t)rows);
  double* weights = malloc(sizeof(double) * (size_t)rows);
  rngState = 7;
  nextSlot = 0;
  for (int i = 0; i < rows; ++i) allRows[i] = i;
  for (int j = 0; j < items; ++j) {
    double total = 0;
    for (int i = 0; i < rows; ++i) total += weights[i] = 20 + RandomBelow(80);
    Column(&m, j, -(total / rows + RandomBelow(10)), 0, 1, 'B', rows, allRows, weights);
    for (int i = 0; i < rows; ++i) m.rhs[i] += weights[i] / 2;
  }
  for (int i = 0; i < rows; ++i) m.sense[i] = 'L';
  free(allRows);
  free(weights);
  return m;
}

/* A market-split model (equalities with random coefficients over 0-1 columns): hardly any
 * 0-1 point satisfies it, so no solution is found within the limit of its case. */
static Model MarketSplitModel(int rows) {
  const int items = 10 * (rows - 1);
  Model m = NewModel(items, rows, items * rows);
  int* allRows = malloc(sizeof(int) * (size_t)rows);
  double* coefs = malloc(sizeof(double) * (size_t)rows);
  rngState = 11;
  nextSlot = 0;
  for (int i = 0; i < rows; ++i) allRows[i] = i;
  for (int j = 0; j < items; ++j) {
    for (int i = 0; i < rows; ++i) m.rhs[i] += coefs[i] = RandomBelow(100);
    Column(&m, j, 0, 0, 1, 'B', rows, allRows, coefs);
  }
  for (int i = 0; i < rows; ++i) {
    m.sense[i] = 'E';
    m.rhs[i] = floor(m.rhs[i] / 2);
  }
  free(allRows);
  free(coefs);
  return m;
}

/* ---- Cases ----------------------------------------------------------------------------- */

enum Mutation {
  NONE, NULL_OBJ, NULL_MATIND, NULL_CTYPE, NULL_X, NEGATIVE_COLS, NEGATIVE_ROWS, NEGATIVE_BEG,
  NEGATIVE_CNT, END_PAST_INT_MAX, ROW_TOO_LARGE, ROW_NEGATIVE, DUPLICATE_ROW, SENSE_R, TYPE_S, OBJ_NAN, RHS_INF,
  COEF_NAN, COEF_INF, LB_NAN
};

typedef struct {
  const char* name;
  Model (*build)(void);
  int mip;
  enum Mutation mutation;
  double timeLimit;
  int status;
  double objective; /* with status 0 */
  int gapPositive;  /* with status 0: gap > 0 expected (else 0) */
} Case;

/* The status of a case whose limit may come before any solution (below): LP_SOLVED, or
 * LP_LIMIT_NO_SOLUTION, each with its own outputs. */
#define SOLVED_OR_NO_SOLUTION 100

static Model SmallInteger(void) { return SmallModel('I'); }
static Model SmallBinaryBounds(void) { return SmallModel('B'); }
static Model SmallContinuous(void) { return SmallModel('C'); }
static Model GappedInteger(void) { return GappedModel('I'); }
static Model GappedContinuous(void) { return GappedModel('C'); }
static Model InfeasibleInteger(void) { return InfeasibleModel('I'); }
static Model InfeasibleContinuous(void) { return InfeasibleModel('C'); }
static Model UnboundedInteger(void) { return UnboundedModel('I'); }
static Model UnboundedContinuous(void) { return UnboundedModel('C'); }
static Model Knapsack(void) { return KnapsackModel(150, 5); }
static Model MarketSplit(void) { return MarketSplitModel(6); }

#define TIME_LIMIT 0.5 /* seconds, for the time-limit cases */
/* The knapsack's limit: CBC's root heuristics find a solution within it (0.05 s on an idle
 * machine), far from proving it optimal (CBC has not done so after 30 s). CBC looks at its
 * clock before anything else, so no limit makes a solution certain: a machine too busy to find
 * one in time gets the result of a limit without a solution, which the case also accepts. */
#define INCUMBENT_TIME_LIMIT 2.0
/* Seconds a limited call may take beyond its limit: a solver that ignored its limit would run
 * for hours on these models; a sanitizer build on a busy machine takes seconds more. */
#define MARGIN 30.0

static const Case kCases[] = {
    {"feasible MIP", SmallInteger, 1, NONE, 100, LP_SOLVED, -1, 0},
    /* 'B' keeps its bounds [0, 10] in CBC: integers up to 10, not 0-1 */
    {"MIP with B columns keeps their bounds", SmallBinaryBounds, 1, NONE, 100, LP_SOLVED, -1, 0},
    {"feasible LP (integer types ignored)", SmallInteger, 0, NONE, 100, LP_SOLVED, -1.5, 0},
    {"feasible LP of B columns", SmallBinaryBounds, 0, NONE, 100, LP_SOLVED, -1.5, 0},
    {"pure LP passed as MIP", SmallContinuous, 1, NONE, 100, LP_SOLVED, -1.5, 0},
    {"gapped columns, MIP", GappedInteger, 1, NONE, 100, LP_SOLVED, -1, 0},
    {"gapped columns, LP", GappedContinuous, 0, NONE, 0, LP_SOLVED, -1.5, 0},
    {"integer-infeasible MIP", IntegerInfeasibleModel, 1, NONE, 100, LP_INFEASIBLE, 0, 0},
    {"infeasible MIP", InfeasibleInteger, 1, NONE, 100, LP_INFEASIBLE, 0, 0},
    {"infeasible LP", InfeasibleContinuous, 0, NONE, 100, LP_INFEASIBLE, 0, 0},
    {"infeasible LP passed as MIP", InfeasibleContinuous, 1, NONE, 100, LP_INFEASIBLE, 0, 0},
    {"unbounded MIP", UnboundedInteger, 1, NONE, 100, LP_UNBOUNDED, 0, 0},
    {"unbounded LP", UnboundedContinuous, 0, NONE, 100, LP_UNBOUNDED, 0, 0},
    /* The solver's assertion ends only the process that ran the solve; solved once more
     * without presolve, the model is infeasible. Nothing reaches stdout or stderr. */
    {"model on which the solver asserts", SolverAssertModel, 1, NONE, 100, LP_INFEASIBLE, 0, 0},
    {"time limit with an incumbent", Knapsack, 1, NONE, INCUMBENT_TIME_LIMIT, SOLVED_OR_NO_SOLUTION, NAN, 1},
    {"time limit without a solution", MarketSplit, 1, NONE, TIME_LIMIT, LP_LIMIT_NO_SOLUTION, 0, 0},
    {"null obj", SmallInteger, 1, NULL_OBJ, 100, LP_ERR_NULL_ARRAY, 0, 0},
    {"null matind", SmallInteger, 1, NULL_MATIND, 100, LP_ERR_NULL_ARRAY, 0, 0},
    {"null ctype", SmallInteger, 0, NULL_CTYPE, 100, LP_ERR_NULL_ARRAY, 0, 0},
    {"null x", SmallInteger, 1, NULL_X, 100, LP_ERR_NULL_ARRAY, 0, 0},
    {"negative numcols", SmallInteger, 1, NEGATIVE_COLS, 100, LP_ERR_COUNT, 0, 0},
    {"negative numrows", SmallInteger, 0, NEGATIVE_ROWS, 100, LP_ERR_COUNT, 0, 0},
    {"negative matbeg", SmallInteger, 1, NEGATIVE_BEG, 100, LP_ERR_COLUMN_RANGE, 0, 0},
    {"negative matcnt", SmallInteger, 0, NEGATIVE_CNT, 100, LP_ERR_COLUMN_RANGE, 0, 0},
    /* A slice far past the arrays: refused before any of it is read. */
    {"matbeg + matcnt past INT_MAX", SmallInteger, 1, END_PAST_INT_MAX, 100, LP_ERR_COLUMN_RANGE, 0, 0},
    {"row index = numrows", SmallInteger, 1, ROW_TOO_LARGE, 100, LP_ERR_ROW_INDEX, 0, 0},
    {"row index -1", SmallContinuous, 0, ROW_NEGATIVE, 100, LP_ERR_ROW_INDEX, 0, 0},
    {"row twice in a column", SmallInteger, 1, DUPLICATE_ROW, 100, LP_ERR_DUPLICATE_ROW, 0, 0},
    {"sense R", SmallInteger, 1, SENSE_R, 100, LP_ERR_SENSE, 0, 0},
    {"column type S", SmallInteger, 1, TYPE_S, 100, LP_ERR_COLUMN_TYPE, 0, 0},
    {"NaN objective", SmallInteger, 1, OBJ_NAN, 100, LP_ERR_NOT_FINITE, 0, 0},
    {"infinite rhs", SmallContinuous, 0, RHS_INF, 100, LP_ERR_NOT_FINITE, 0, 0},
    {"NaN coefficient", SmallInteger, 1, COEF_NAN, 100, LP_ERR_NOT_FINITE, 0, 0},
    {"infinite coefficient", SmallContinuous, 0, COEF_INF, 100, LP_ERR_NOT_FINITE, 0, 0},
    {"NaN lower bound", SmallInteger, 1, LB_NAN, 100, LP_ERR_NOT_FINITE, 0, 0},
};

/* Changes the model so that the argument named by the mutation is bad (the counts and the
 * NULL arrays are passed bad in the call itself). */
static void Mutate(Model* m, enum Mutation mutation) {
  switch (mutation) {
    case NEGATIVE_BEG: m->matbeg[1] = -1; break;
    case NEGATIVE_CNT: m->matcnt[0] = -1; break;
    case END_PAST_INT_MAX: m->matbeg[1] = INT_MAX - 1; break;
    case ROW_TOO_LARGE: m->matind[3] = m->numrows; break;
    case ROW_NEGATIVE: m->matind[0] = -1; break;
    case DUPLICATE_ROW: m->matind[1] = m->matind[0]; break;
    case SENSE_R: m->sense[1] = 'R'; break;
    case TYPE_S: m->ctype[1] = 'S'; break;
    case OBJ_NAN: m->obj[1] = NAN; break;
    case RHS_INF: m->rhs[0] = INFINITY; break;
    case COEF_NAN: m->matval[2] = NAN; break;
    case COEF_INF: m->matval[1] = -INFINITY; break;
    case LB_NAN: m->lb[0] = NAN; break;
    default: break;
  }
}

static double Seconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

static int failures;
/* Messages go to the saved stderr, since fd 2 is redirected while the solver runs. */
static FILE* report;

#define EXPECT(cond, ...)                                  \
  do {                                                     \
    if (!(cond)) {                                         \
      ++failures;                                          \
      fprintf(report, "FAILED %s: ", c->name);             \
      fprintf(report, __VA_ARGS__);                        \
      fputc('\n', report);                                 \
    }                                                      \
  } while (0)

static void RunCase(const Case* c) {
  Model m = c->build();
  Mutate(&m, c->mutation);
  const Model before = CopyModel(&m);
  const int n = m.numcols;
  double* x = malloc(sizeof(double) * (size_t)n);
  for (int j = 0; j < n; ++j) x[j] = -777;
  double objval = -777, bound = -777, gap = -777;
  char work[256];
  memset(work, 'w', sizeof work);

  const double start = Seconds();
  const int status = LPSolveProbl(
      "", c->mip, -1, 0, 0, work, c->timeLimit, 0.0, c->mutation == NEGATIVE_COLS ? -1 : m.numcols,
      c->mutation == NEGATIVE_ROWS ? -2 : m.numrows, 0,
      c->mutation == NULL_OBJ ? NULL : m.obj, m.rhs, m.sense, m.matbeg, m.matcnt,
      c->mutation == NULL_MATIND ? NULL : m.matind, m.matval, m.lb, m.ub,
      c->mutation == NULL_CTYPE ? NULL : m.ctype, NULL, c->mutation == NULL_X ? NULL : x, &objval, &bound,
      &gap, 0);
  const double elapsed = Seconds() - start;

  int expected = c->status;
  if (expected == SOLVED_OR_NO_SOLUTION) {
    expected = status == LP_LIMIT_NO_SOLUTION ? LP_LIMIT_NO_SOLUTION : LP_SOLVED;
    if (status == LP_LIMIT_NO_SOLUTION) {
      fprintf(report, "note %s: no solution by the limit on this machine\n", c->name);
      EXPECT(strncmp(work, "CBC: time limit, no solution", 28) == 0, "text \"%.255s\"", work);
    }
  }
  EXPECT(status == expected, "status %d, expected %d (%.255s)", status, expected, work);
  EXPECT(memchr(work, '\0', sizeof work) != NULL && work[0] != '\0', "no status text");
  EXPECT(SameModel(&m, &before), "the model arrays changed");
  if (c->timeLimit < 10) EXPECT(elapsed <= c->timeLimit + MARGIN, "took %.3f s", elapsed);
  if (status == LP_SOLVED && expected == LP_SOLVED) {
    if (!isnan(c->objective)) EXPECT(fabs(objval - c->objective) < 1e-9, "objective %g", objval);
    double sum = 0;
    for (int j = 0; j < m.numcols; ++j) sum += m.obj[j] * x[j];
    EXPECT(fabs(sum - objval) < 1e-6, "x gives %g, objective %g", sum, objval);
    EXPECT(bound <= objval + 1e-9, "bound %g above objective %g", bound, objval);
    if (c->gapPositive) {
      EXPECT(gap > 0 && fabs(gap - fabs(objval - bound) / fabs(objval)) < 1e-12, "gap %g", gap);
    } else {
      EXPECT(gap < 1e-9 && fabs(bound - objval) < 1e-6, "gap %g bound %g", gap, bound);
    }
  } else {
    EXPECT(objval == -777 && bound == -777 && gap == -777, "outputs written with status %d", status);
    for (int j = 0; j < n; ++j) EXPECT(x[j] == -777, "x[%d] written with status %d", j, status);
  }
  free(x);
  FreeModel(&m);
  Model copy = before;
  FreeModel(&copy);
}

/* A feasible model stopped by a time limit of a few milliseconds (in CBC's preprocessing, at
 * some of these limits) is never called infeasible: the limit can only leave it unsolved. */
static void ShortLimitsNeverCallAFeasibleModelInfeasible(void) {
  const Case limits = {"short limits on a feasible model", Knapsack, 1, NONE, 0, 0, 0, 0};
  const Case* c = &limits;
  for (int i = 0; i < 200; ++i) {
    Model m = Knapsack();
    double* x = malloc(sizeof(double) * (size_t)m.numcols);
    double objval = 0, bound = 0, gap = 0;
    char work[256];
    const double limit = 0.0002 * (1 + i % 10);
    const int status = LPSolveProbl("", 1, -1, 0, 0, work, limit, 0.0, m.numcols, m.numrows, 0, m.obj, m.rhs, m.sense,
                                    m.matbeg, m.matcnt, m.matind, m.matval, m.lb, m.ub, m.ctype, NULL, x, &objval,
                                    &bound, &gap, 0);
    EXPECT(status == LP_SOLVED || status == LP_LIMIT_NO_SOLUTION, "status %d at a limit of %g s (%.255s)", status,
           limit, work);
    free(x);
    FreeModel(&m);
  }
}

/* Points fd at a new file of the directory; returns the saved descriptor. */
static int Redirect(int fd, const char* path) {
  fflush(NULL);
  const int saved = dup(fd);
  const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(file, fd);
  close(file);
  return saved;
}

static void Restore(int fd, int saved) {
  fflush(NULL);
  dup2(saved, fd);
  close(saved);
}

static long FileSize(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 ? (long)st.st_size : -1;
}

int main(void) {
  const char* tmp = getenv("TMPDIR");
  char root[4096];
  snprintf(root, sizeof root, "%s/linsolver_c_XXXXXX", tmp && *tmp ? tmp : "/tmp");
  if (!mkdtemp(root)) return perror("mkdtemp"), 2;
  char outPath[4200], errPath[4200], cwd[4200];
  snprintf(outPath, sizeof outPath, "%s/stdout.txt", root);
  snprintf(errPath, sizeof errPath, "%s/stderr.txt", root);
  snprintf(cwd, sizeof cwd, "%s/cwd", root);
  mkdir(cwd, 0700);
  if (chdir(cwd) != 0) return perror("chdir"), 2;

  report = fdopen(dup(2), "w");
  setvbuf(report, NULL, _IONBF, 0);
  const int savedOut = Redirect(1, outPath);
  const int savedErr = Redirect(2, errPath);
  const size_t count = sizeof kCases / sizeof kCases[0];
  for (size_t i = 0; i < count; ++i) RunCase(&kCases[i]);
  ShortLimitsNeverCallAFeasibleModelInfeasible();
  Restore(1, savedOut);
  Restore(2, savedErr);

  const Case general = {"all cases", NULL, 0, NONE, 0, 0, 0, 0};
  const Case* c = &general;
  EXPECT(FileSize(outPath) == 0, "%ld bytes written to stdout", FileSize(outPath));
  EXPECT(FileSize(errPath) == 0, "%ld bytes written to stderr", FileSize(errPath));
  DIR* dir = opendir(cwd);
  struct dirent* entry;
  while (dir && (entry = readdir(dir)) != NULL) {
    EXPECT(strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0,
           "file \"%s\" written into the current directory", entry->d_name);
  }
  if (dir) closedir(dir);

  remove(outPath);
  remove(errPath);
  rmdir(cwd);
  rmdir(root);
  fprintf(report, "%zu cases, %d failures\n", count, failures);
  return failures == 0 ? 0 : 1;
}
