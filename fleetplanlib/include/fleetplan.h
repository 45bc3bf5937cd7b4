/* fleetplan.h: the entry of libfleetplanlib.so, the fleet-planning library.
 *
 * FLEETPLAN plans the conversion of a city's bus routes to battery-electric buses with their
 * charging stations and transformer links. It reads the city's tables from a data directory
 * and writes its results there; see the README ("Fleet planning") for the files and the
 * settings of "probl.ini".
 *
 * Link with -lfleetplanlib (pkg-config: fleetplan; CMake: find_package(ebusplan), target
 * ebusplan::fleetplanlib). Usable from C and C++. */
#ifndef EBUSPLAN_FLEETPLAN_H
#define EBUSPLAN_FLEETPLAN_H

#ifdef __cplusplus
extern "C" {
#endif

/* Runs one fleet plan.
 *
 * data_dir      the data directory: the text tables (or their JSON twins), the results and,
 *               on failure, "errors.out". Empty or NULL: the setting `dir` of "probl.ini",
 *               else the current directory.
 * settings_dir  the directory holding "probl.ini". Empty or NULL: the current directory; a
 *               missing "probl.ini" means all settings keep their defaults.
 *
 * Both texts are copied; the caller's strings are never written. Each call is independent and
 * leaves only files behind, among them "debug_dll.out" in the current directory (the data
 * directory, the last settings line read and the debug-log handle of the latest call), which
 * a call refused with 1, 2 or 3 (a directory it cannot use) does not write.
 * Calls that overlap (from several threads) run one after another, so each gives what it
 * gives alone. Nothing is thrown out of the call, and nothing is written to standard output.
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
 * "errors.out" gets the message of a failure below, replacing the file of an earlier call
 * (which is removed first, so that it is never taken for this call's). When the message cannot
 * be written (no descriptor left, a directory in its place, a full disk) it goes nowhere, not
 * to standard error either, whose descriptor may be one that the caller reused: the code alone
 * tells the failure. "debug_dll.out" is a trace, not a result: one that cannot be written is
 * left out.
 *
 * Result:
 *      0  the data were accepted and, when a route has a valid e-bus type, the method ran,
 *         whatever it found, and every file it writes by its settings was written whole
 *         (the plans' reports, their ".sol" files and the ".rez" summary of prn_sol, the
 *         tables of meth 50 to 54); when the method failed or found no plan, "errors.out" of
 *         the data directory says why, and a run whose message cannot be written there
 *         fails with -60 instead
 *   1, 2, 3  the data directory (1), the settings directory (2) or both (3) cannot be read,
 *         written and searched; "No directory <...>" lines go to "errors.out" in the current
 *         directory
 *    -55  the data directory taken from the settings (`dir`) cannot be used; "Directory <...>
 *         does not exist." (or "... cannot be written." for a folder that exists) goes to
 *         "errors.out" in the current directory
 *    -56  a count of "probl.ini" that the search cannot run with (np, nit, nit_sub, npt_sub,
 *         np_sub or nith_link below 1, nit_non or nit_non_sub below 0, np, npt_sub or np_sub
 *         above 1,000,000; with nov_sub not 0, nit_sub x npt_sub or npt_sub x nit_non_sub
 *         beyond 2147483647), or "probl.ini" is not a regular file; "errors.out" names the
 *         key and its range, or the file
 *    -57  refused at once: the call was made in a child process forked while another thread
 *         of its parent was inside a call, or on a thread that is already inside a call (from
 *         a signal handler that interrupted it); nothing is written, not even "errors.out"
 *    -60  a result file could not be created (no descriptor left, a directory in its place)
 *         or written whole (a full disk), or the tables of meth 50 to 54 could not be
 *         written; "errors.out" names it ("Cannot create file <...>", "Cannot write file
 *         <...>"). Also a run that found no plan, or whose method failed, when its message
 *         cannot be written into "errors.out"
 *  -30, -31  the route of meth 6, 7, 22, 23 is not found, not given
 *  -32, -33  the e-bus type of meth 7, 23 is not found; not given or not eligible for the
 *         route (the route table's own codes -30 to -33 coincide: "errors.out" tells which)
 *   other negative  the JSON conversion or the import of the tables failed with this code;
 *         the message is in "errors.out" of the data directory
 *   -900  an unexpected internal failure; its text is in "errors.out" */
int FLEETPLAN(const char* data_dir, const char* settings_dir);

#ifdef __cplusplus
}
#endif

#endif /* EBUSPLAN_FLEETPLAN_H */
