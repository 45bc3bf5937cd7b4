/* battplan.h: the entry of libbattplanlib.so, the battery-and-charging library.
 *
 * BATTPLAN reads a depot's batteries, bus types, routes, trips, e-buses and its power and
 * tariff grids from a data directory, checks them and writes "probl.out" there; see the
 * README ("Battery planning") for the files, settings and result codes.
 *
 * Link with -lbattplanlib (pkg-config: battplan; CMake: find_package(ebusplan), target
 * ebusplan::battplanlib). Usable from C and C++. */
#ifndef EBUSPLAN_BATTPLAN_H
#define EBUSPLAN_BATTPLAN_H

#ifdef __cplusplus
extern "C" {
#endif

/* Runs one battery plan.
 *
 * data_dir      the data directory: the tables (text, or JSON with their .json twins or the
 *               combined "battplan.json", converted into the text tables there first), output
 *               "probl.out", the plan's "solution.out" and "solution.json" (typ_pr 1, 5 to 8),
 *               the .json tables (typ_pr 3, 4; 4 also "battplan.json") and, on failure,
 *               "errors.out".
 *               Empty or NULL: the setting `dir` of "battplan.ini", else the current directory.
 * settings_dir  the directory holding "battplan.ini". Empty or NULL: the current directory;
 *               a missing "battplan.ini" means all settings keep their defaults.
 *
 * Both texts are copied; the caller's strings are never written. Each call is independent
 * and keeps no state between calls; nothing is thrown out of the call, and nothing is
 * written to standard output. Calls that overlap (from several threads) run one after
 * another, so each gives what it gives alone.
 *
 * A child process made by fork while another thread of its parent was inside a call (Python's
 * multiprocessing with the fork start method, for one) never waits for that call: what it was
 * changing may be half done in the child, so every call there returns -57 at once. A child
 * forked while no call runs calls as any process.
 *
 * A call made from a signal handler that interrupted a call of this library on the same
 * thread returns -57 at once. That refusal, as the refusal in a forked child, allocates
 * nothing, waits for nothing and touches no file: no message is written anywhere, the code
 * alone tells it. It is the one thing promised in a signal handler: every other call from a
 * handler is unsupported, as POSIX says of the functions that are not async-signal-safe (a
 * call allocates memory and takes locks that the interrupted code may hold).
 * A call from a handler that interrupted LPSolveProbl of liblinsolver (the solver that
 * BATTPLAN uses) on the same thread is such an unsupported call; where it runs, the solver
 * refuses its first solve (LP_ERR_REFUSED) and the call ends with -57 there, writing neither a
 * plan nor "errors.out" ("probl.out" and the text tables of a JSON input, written before it,
 * stay).
 *
 * A file size limit (RLIMIT_FSIZE) that a written file reaches sends the caller SIGXFSZ, whose
 * default action ends the process with the file cut at the limit; a caller that ignores or
 * catches SIGXFSZ gets -60 instead. The signal is the caller's to set.
 *
 * A thread cancelled (pthread_cancel; deferred cancellation only: POSIX makes no promise for
 * such a call under PTHREAD_CANCEL_ASYNCHRONOUS) inside the call unwinds through it as a
 * cancellation does anywhere: the call does not return, the lock of overlapping calls is
 * let go, its open files and its memory are freed, and the next call plans as it would
 * alone. What it had written stays: a result file may be partly written, and "<file>.new"
 * (where a table is written before it replaces the old one) may be left beside its file. A
 * cancel that comes while the thread has cancellation disabled stays pending: the call runs
 * to its end.
 *
 * The models are solved by LPSolveProbl of liblinsolver in its helper process (the program
 * linsolver-helper beside the library; a fork of the caller when that cannot be started),
 * which sets its own malloc thresholds once (mallopt: M_MMAP_THRESHOLD 32 MB,
 * M_TRIM_THRESHOLD 64 MB). Only when no process can be made are the solves run, and these
 * thresholds set for the rest of the process, in the caller's process. Each fallback or retry
 * of a solve is a line of the debug log "debug_bpl.out", which only the window program
 * battplanview writes: BATTPLAN runs without a debug log, so its caller never sees them.
 *
 * The solver's helper keeps up to three descriptors between calls (its socket, a memory file
 * for its output, a pidfd). Under a small RLIMIT_NOFILE they may take what a result file
 * needs; the call then fails with -60, never returns 0 without its plan.
 *
 * "errors.out" gets the message of a failure below, replacing the file of an earlier call
 * (which is removed first, so that it is never taken for this call's). When the message cannot
 * be written (no descriptor left, a directory in its place, a full disk) it goes nowhere, not
 * to standard error either, whose descriptor may be one that the caller reused: the code alone
 * tells the failure.
 *
 * Result:
 *      0  done: every result file of the operation was written whole ("probl.out", and
 *         "solution.out" and "solution.json" of a plan)
 *   1, 2, 3  the data directory (1), the settings directory (2) or both (3) cannot be read,
 *         written and searched; "No directory <...>" lines go to "errors.out" in the
 *         current directory
 *    -50  the operation failed before any battery variant was formed ("No feasible variants
 *         of batteries for e-buses", a failing restriction of typ_pr 6 to 8, or the charging
 *         order with m < 1)
 *    -51  no plan was found although battery variants were formed ("No solution is found")
 *    -52  the solver library was closed in the middle of a solve because the program is
 *         exiting (exit() on another thread); no plan is written, and "errors.out" says so
 *         ("The solver was closed while the plan ran ..."). A call made after the close plans
 *         as any call.
 *    -55  the data directory taken from the settings (`dir`) cannot be used; "Directory <...>
 *         does not exist." (or "... cannot be written." for a folder that exists) goes to
 *         "errors.out" in the current directory
 *    -56  a count of "battplan.ini" is out of its range (npt below 1 or above 1,000,000; with
 *         novel not 0, npt x nit or npt x nit_non beyond 2147483647), or "battplan.ini" is
 *         not a regular file; "errors.out" names it
 *    -57  refused at once: the call was made in a child process forked while another thread
 *         of its parent was inside a call, or on a thread that is already inside a call (from
 *         a signal handler that interrupted it); nothing is written, not even "errors.out"
 *         (also when the solver refused a solve: a handler that interrupted LPSolveProbl)
 *    -60  a result file could not be created (no descriptor left, a directory in its place)
 *         or written whole (a full disk): "probl.out", the JSON tables (typ_pr 3, 4), or
 *         "solution.out" or "solution.json" of a plan; "errors.out" names it ("Cannot create
 *         file <...>", "Cannot write file <...>")
 *   -100  an input error; the message is in "errors.out" of the data directory
 *   -900  an unexpected internal failure; its text is in "errors.out"
 *   other negative codes: typ_pr 5 and 8, the battery list `batteries` cannot be selected
 *         (the message is in "errors.out"). A name not found gives the complement of its
 *         position (-p for the p-th name), which may coincide with another code above
 *         (-60 for the 60th name); "errors.out" tells which. */
int BATTPLAN(const char* data_dir, const char* settings_dir);

#ifdef __cplusplus
}
#endif

#endif /* EBUSPLAN_BATTPLAN_H */
