/* Counts the calls of the C library's allocator that a thread makes while it is marked (the
 * probe marks a signal handler's entry call): the probe's own malloc, calloc, realloc, memalign
 * and free stand in front of the C library's for the whole process, the libraries it loads
 * included. A sanitizer build brings an allocator of its own in front of them all: there
 * nothing is counted (-1). */
#include <stddef.h>

#include "handler_allocations.h"

#if defined(__SANITIZE_ADDRESS__)

void MarkAllocations(int on) { (void)on; }
long MarkedAllocations(void) { return -1; }

#else

#include <stdatomic.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* p, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);
extern void __libc_free(void* p);

static _Thread_local int marked;
static atomic_long markedCalls;

static void Count(void) {
  if (marked) atomic_fetch_add(&markedCalls, 1);
}

void MarkAllocations(int on) { marked = on; }
long MarkedAllocations(void) { return atomic_load(&markedCalls); }

void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) {
  Count();
  return __libc_realloc(p, size);
}

void* memalign(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}

void free(void* p) {
  if (p) Count();
  __libc_free(p);
}

#endif
