/* The probe's count of allocator calls made by a marked thread (handler_allocations.c). */
#ifndef EBUS_TESTS_HANDLER_ALLOCATIONS_H
#define EBUS_TESTS_HANDLER_ALLOCATIONS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Marks (1) or unmarks (0) the calling thread: async-signal-safe. */
void MarkAllocations(int on);
/* The allocator calls made by marked threads so far; -1 when they are not counted. */
long MarkedAllocations(void);

#ifdef __cplusplus
}
#endif

#endif
