/* deporder.h: the entry of libdeporderlib.so, the departure-order library.
 *
 * DEPORDER spreads the departures of several groups (routes or bus types) as evenly as
 * possible over the slots of a period. It reads its input from a data directory and writes
 * the order there; see the README ("Departure ordering") for the files and settings.
 *
 * Link with -ldeporderlib (pkg-config: deporder; CMake: find_package(ebusplan), target
 * ebusplan::deporderlib). Usable from C and C++. */
#ifndef EBUSPLAN_DEPORDER_H
#define EBUSPLAN_DEPORDER_H

#ifdef __cplusplus
extern "C" {
#endif

/* Runs one departure ordering.
 *
 * data_dir      the data directory: input "deporderin.txt" or "deporderin.json" (with json
 *               not 0, the default, converted into "deporderin.txt" first), output
 *               "deporder.out", "deporder.json" (meth other than 1: "deporderin.json") and, on
 *               failure, "errors.out". Empty or NULL: the setting `dir` of "deporder.ini", else
 *               the current directory.
 * settings_dir  the directory holding "deporder.ini". Empty or NULL: the current directory;
 *               a missing "deporder.ini" means all settings keep their defaults.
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
 * (which is removed before "deporderin.txt" is read, so that it is never taken for this call's:
 * a call that returns 0 leaves none). When the message cannot be written (no descriptor left, a
 * directory in its place, a full disk) it goes nowhere, not to standard error either, whose
 * descriptor may be one that the caller reused: the code alone tells the failure.
 *
 * Result:
 *      0  done: "deporder.out" and "deporder.json" (meth 1) or "deporderin.json" were
 *         written whole; also when no order exists, and then nothing is written
 *   1, 2, 3  the data directory (1), the settings directory (2) or both (3) cannot be read,
 *         written and searched; "No directory <...>" lines go to "errors.out" in the
 *         current directory
 *    -55  the data directory taken from the settings (`dir`) cannot be used; "Directory <...>
 *         does not exist." (or "... cannot be written." for a folder that exists) goes to
 *         "errors.out" in the current directory
 *    -57  refused at once: the call was made in a child process forked while another thread
 *         of its parent was inside a call, or on a thread that is already inside a call (from
 *         a signal handler that interrupted it); nothing is written, not even "errors.out"
 *    -60  "deporder.out" or "deporder.json" (meth 1), or "deporderin.json" (written first as
 *         "deporderin.json.new" beside it), could not be created (no descriptor left, a
 *         directory in its place) or written whole (a full disk); "errors.out" names the file
 *         that failed ("Cannot create file <...>", "Cannot write file <...>")
 *   -100  an input error, also a "deporderin.txt" that holds no line ("End of file
 *         encountered <...>"); the message is in "errors.out" of the data directory
 *   -900  an unexpected internal failure; its text is in "errors.out" */
int DEPORDER(const char* data_dir, const char* settings_dir);

#ifdef __cplusplus
}
#endif

#endif /* EBUSPLAN_DEPORDER_H */
