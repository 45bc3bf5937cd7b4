/* lp_solve_probl.h: the entry of liblinsolver.so, the LP and MIP solver of the battery planner.
 *
 * LPSolveProbl solves one linear or mixed-integer program held as sparse column arrays:
 * mixed-integer models with COIN-OR CBC, linear ones with COIN-OR CLP. Each call builds a
 * model of its own and frees it before it returns; no model is kept between calls (only the
 * helper process below), nothing is printed and no file is written. The model arrays are only read. The solver runs in a helper
 * process of the library's own: the program linsolver-helper, installed beside the library's
 * real file (its path is fixed when the library is loaded, links resolved; a program of that
 * name in the current directory is never run), started on the first call and kept while the
 * caller lives: a solver that ends its process never ends the caller's. When that program
 * cannot be started the helper is a fork of the caller; only when no process can be made at
 * all (a process limit, no descriptor left) does the solve run in the caller, and then a model
 * on which the packaged solver asserts still ends the caller. The helper ends with its caller
 * (also when the caller is killed in the middle of a solve), never holds up its exit, and is
 * ended when it has not answered within three times the time limit and 60 s. It runs in a
 * process group of its own (a terminal's interrupt of the caller's group does not reach it). Its
 * answers are checked against their requests before anything is written into the outputs; one
 * that does not fit fails the solve with LP_ERR_SOLVER and ends that helper. Calls that overlap
 * (from several threads) run one after another: the solver keeps program-wide tables. A thread
 * cancelled in a call unwinds through it (the helper it waited for is ended); only deferred
 * cancellation is supported (a thread set to PTHREAD_CANCEL_ASYNCHRONOUS may end the process,
 * as POSIX makes no promise for such a call). When the caller exits while another thread is in
 * a call, that call ends at once with LP_ERR_CLOSED; a call made after that (from an exit
 * handler, or a thread that goes on working) solves with a new helper. The close comes after
 * the exit handlers that the caller registered once the library was loaded: a call from one of
 * those waits for a call in progress on another thread, as any overlapping call does. Nothing
 * that a call uses is destroyed at exit, and the library is never unloaded once loaded (dlclose
 * leaves it in place, with its helper).
 *
 * A child process made by fork, also while another thread of its parent is in a call (Python's
 * multiprocessing with the fork start method, for one), solves as any caller: it never waits
 * for the parent's call and never uses the parent's helper, but starts its own. A call made on a
 * thread that is already inside a call (from a signal handler that interrupted it) returns
 * LP_ERR_REFUSED at once; that refusal allocates nothing, waits for nothing and touches no file
 * (it writes its status text into `work`), and is the one thing promised in a signal handler:
 * every other call from a handler is unsupported, as POSIX says of the functions that are not
 * async-signal-safe (a call allocates memory and takes locks that the interrupted code may
 * hold). The library
 * checks each descriptor of its own before it uses it (a caller may close descriptors that it
 * does not own, as a daemon does with close_range, and make its own under the same numbers):
 * one that is no longer the library's is never written to, read from, signalled through or
 * closed, and a new helper is started. The helper is signalled only through its pidfd, or where
 * the kernel gives none, by its pid while its start time in /proc shows the pid still names it
 * (without /proc: never). A child made by fork at any moment holds none of the helper's
 * descriptors. The caller's process writes no file in a call, so a
 * file size limit (RLIMIT_FSIZE) never sends it SIGXFSZ from here.
 *
 * The process that solves sets its malloc thresholds once, on its first solve (mallopt:
 * M_MMAP_THRESHOLD 32 MB, M_TRIM_THRESHOLD 64 MB), so that the solver's large work arrays are
 * reused from solve to solve; it then keeps up to 64 MB of freed memory instead of giving it
 * back to the system. That process is the helper; only when no process can be made does
 * the solve run in the caller's process, whose thresholds are then set so for the rest of it.
 *
 * Usable from C and C++. Link with -llinsolver (CMake: target ebusplan::linsolver). */
#ifndef EBUSPLAN_LP_SOLVE_PROBL_H
#define EBUSPLAN_LP_SOLVE_PROBL_H

#ifdef __cplusplus
extern "C" {
#endif

/* Results of LPSolveProbl. Only LP_SOLVED fills the four outputs; every other result leaves
 * them as they were. */
enum {
  LP_SOLVED = 0,            /* a solution: optimal, or the best one found when a limit stopped the search */
  LP_INFEASIBLE = 1,        /* proven infeasible */
  LP_UNBOUNDED = 2,         /* the (relaxed) objective is unbounded below */
  LP_LIMIT_NO_SOLUTION = 3, /* the time (or another) limit stopped the solver before any solution */
  LP_NUMERICAL = 4,         /* the solver gave up (numerical trouble) without a solution */
  LP_CUTOFF = 5,            /* a mixed-integer model has no solution with an objective below the
                               cutoff of argument 22 (it may have none at all) */

  /* The arguments do not describe a model; the solver was not called. */
  LP_ERR_NULL_ARRAY = -1,     /* a model array or an output is NULL */
  LP_ERR_COUNT = -2,          /* numcols or numrows is negative */
  LP_ERR_COLUMN_RANGE = -3,   /* a negative matbeg or matcnt, or more than INT_MAX coefficients */
  LP_ERR_ROW_INDEX = -4,      /* a row index (matind) outside [0, numrows) */
  LP_ERR_DUPLICATE_ROW = -5,  /* a row occurs twice in one column */
  LP_ERR_SENSE = -6,          /* a row sense other than 'E', 'G' or 'L' */
  LP_ERR_COLUMN_TYPE = -7,    /* a column type other than 'C', 'B' or 'I' */
  LP_ERR_NOT_FINITE = -8,     /* a NaN or infinite objective, right side or coefficient, or a NaN bound */

  /* The solver failed; nothing was filled. */
  LP_ERR_SOLVER = -20,        /* an error reported by COIN-OR (CoinError), the process that ran the
                                 solve ended on its retry too, did not answer by the solve's
                                 deadline or gave an answer that does not fit the model */
  LP_ERR_INTERNAL = -21,      /* any other failure (e.g. out of memory) */
  LP_ERR_CLOSED = -22,        /* the solve was cut short because the library was closed: the
                                 calling program is exiting (exit() on another thread); a later
                                 call solves afresh */
  LP_ERR_REFUSED = -23        /* refused at once: the call was made on a thread that is already
                                 inside a call (from a signal handler that interrupted it);
                                 nothing was solved, nothing allocated */
};

/* Argument 22: NULL, or what one solve of a mixed-integer model may leave out. */
typedef struct LPSolveOptions {
  int useCutoff;  /* non-zero: solutions whose objective is not below `cutoff` are not wanted; the
                     search prunes on it and, finding none below it, returns LP_CUTOFF; a
                     solution below it is the one the solve without cutoff returns */
  double cutoff;
} LPSolveOptions;

/* Solves min obj'x subject to the rows and the column bounds.
 *
 *  1 probname  problem name (may be NULL; not used)
 *  2 mip       1: mixed-integer model: solved by CBC when at least one column is 'B' or 'I',
 *              else by CLP; 0: linear model: solved by CLP, column types ignored ('B' and 'I'
 *              columns are continuous within their bounds)
 *  3, 4, 5     accepted, not used (solver parameter, debug bits, 0)
 *  6 work      NULL, or a buffer of at least 256 characters that receives a short status text:
 *              its first line says how the solve ended; each further line notes a fallback or a
 *              retry of this call, the most important first: "the solve ran in the caller: no
 *              solver process could be made (...)", "solved again without presolve: <how the
 *              helper ended>", "solved again with the same settings: <how the helper ended>",
 *              "the solver process is a fork of the caller: the helper program could not be
 *              started (...): <path>", "the solver process is a fork of the caller: no helper
 *              program (linsolver-helper beside the library) is known"; the whole text is cut
 *              at 255 characters (status line included), so a line may end cut short or be
 *              missing
 *  7 timeLimit wall-clock time limit in seconds; <= 0: none
 *  8 relGap    relative gap at which CBC stops; <= 0: optimality is proven
 *  9 numcols, 10 numrows
 * 11           accepted, not used
 * 12 obj[numcols], 13 rhs[numrows], 14 sense[numrows] ('E' =, 'G' >=, 'L' <=)
 * 15 matbeg[numcols], 16 matcnt[numcols]: column j holds the coefficients
 *              matind/matval[matbeg[j] .. matbeg[j] + matcnt[j] - 1]; columns may leave gaps
 *              between them and need not be in order
 * 17 matind (row of each coefficient), 18 matval
 * 19 lb[numcols], 20 ub[numcols] (may hold -/+ infinity)
 * 21 ctype[numcols] ('C' continuous, 'B' 0-1 within its bounds, 'I' integer)
 * 22 options   NULL, or an LPSolveOptions (above); linear models ignore it
 * 23 x[numcols] (out), 24 objval (out), 25 bestobjval (out), 26 gap (out): the solution, its
 *              objective, the best bound of the search and |objval - bound| / max(1e-10,
 *              |objval|) (a linear model: bound = objective, gap = 0)
 * 27           accepted, not used
 *
 * Returns one of the results above. */
int LPSolveProbl(const char* probname, int mip, int param, int wrt, int reserved5, char* work,
                 double timeLimit, double relGap, int numcols, int numrows, int reserved11,
                 const double* obj, const double* rhs, const char* sense, const int* matbeg,
                 const int* matcnt, const int* matind, const double* matval, const double* lb,
                 const double* ub, const char* ctype, const void* reserved22, double* x,
                 double* objval, double* bestobjval, double* gap, int reserved27);

#ifdef __cplusplus
}
#endif

#endif /* EBUSPLAN_LP_SOLVE_PROBL_H */
