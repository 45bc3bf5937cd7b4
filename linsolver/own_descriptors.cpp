#include "linsolver/own_descriptors.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace linsolver::own_descriptors {
namespace {

constexpr int kFree = -1;
constexpr int kBusy = -2;  // being made or closed
// Each helper holds three, and five more live while one starts; a few objects at once.
constexpr int kSlots = 64;
// How long a fork waits for a making that does not end (a thread stopped inside it).
constexpr int64_t kForkWaitNs = 2'000'000'000;

struct Slot {
  std::atomic<int> fd{kFree};
  dev_t dev = 0;  // written before `fd` is published
  ino_t ino = 0;
};

constinit Slot slots[kSlots];
// Forks being prepared: a making or closing that begins meanwhile steps back until they are
// made, so that a fork never meets one that its handler let pass.
constinit std::atomic<int> forking{0};

void Pause() {
  const timespec pause{0, 50'000};
  nanosleep(&pause, nullptr);
}

// Whether a fork is being prepared; `claimed` (busy slots) are given back then.
bool StepBack(const int* claimed, int count, const int* values) {
  if (forking.load() == 0) return false;
  for (int i = 0; i < count; ++i)
    if (claimed[i] >= 0) slots[claimed[i]].fd.store(values ? values[i] : kFree);
  while (forking.load() != 0) Pause();
  return true;
}

int Claim() {
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (slots[i].fd.compare_exchange_strong(expected, kBusy)) return i;
  }
  return -1;
}

bool StillTheOne(int fd, const Slot& slot) {
  const int flags = fcntl(fd, F_GETFD);
  struct stat st {};
  return flags >= 0 && (flags & FD_CLOEXEC) && fstat(fd, &st) == 0 && st.st_dev == slot.dev && st.st_ino == slot.ino;
}

// The slot that records `fd`; -1 when none does. With `claim`, it is marked busy.
int Find(int fd, bool claim) {
  if (fd < 0) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = fd;
    if (claim ? slots[i].fd.compare_exchange_strong(expected, kBusy) : slots[i].fd.load() == fd) return i;
  }
  return -1;
}

sigset_t BlockAll() {
  sigset_t all, saved;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &saved);
  return saved;
}

}  // namespace

Making::Making(int count) : count_(count), saved_(BlockAll()) {
  do {
    for (int i = 0; i < count_; ++i) {
      slots_[i] = Claim();
      if (slots_[i] < 0) {
        for (int j = 0; j < i; ++j) slots[slots_[j]].fd.store(kFree);
        slots_[0] = slots_[1] = -1;
        return;
      }
    }
  } while (StepBack(slots_, count_, nullptr));
}

Making::~Making() {
  for (int i = 0; i < count_; ++i) {
    if (slots_[i] >= 0 && slots[slots_[i]].fd.load() == kBusy) slots[slots_[i]].fd.store(kFree);
  }
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

void Making::Record(int i, int fd) {
  if (fd < 0 || slots_[i] < 0) return;
  // A record under the same number is stale: the caller closed that one, and it is reused now.
  for (int stale = Find(fd, true); stale >= 0; stale = Find(fd, true)) slots[stale].fd.store(kFree);
  Slot& slot = slots[slots_[i]];
  struct stat st {};
  fstat(fd, &st);
  slot.dev = st.st_dev, slot.ino = st.st_ino;
  slot.fd.store(fd, std::memory_order_release);
}

void Close(int fd) {
  if (fd < 0) return;
  const sigset_t saved = BlockAll();
  int slot = Find(fd, true);
  while (slot >= 0 && StepBack(&slot, 1, &fd)) slot = Find(fd, true);
  close(fd);
  if (slot >= 0) slots[slot].fd.store(kFree);
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

void Forget(int fd) {
  for (int slot = Find(fd, true); slot >= 0; slot = Find(fd, true)) slots[slot].fd.store(kFree);
}

void BeforeFork() {
  forking.fetch_add(1);
  int64_t waited = 0;
  for (int i = 0; i < kSlots; ++i) {
    while (slots[i].fd.load() == kBusy && waited < kForkWaitNs) {
      Pause();
      waited += 50'000;
    }
  }
}

void AfterForkInParent() { forking.fetch_sub(1); }


void InChild(bool keep) {
  forking.store(0);
  for (Slot& slot : slots) {
    const int fd = slot.fd.load(std::memory_order_acquire);
    if (fd >= 0 && !keep && StillTheOne(fd, slot)) close(fd);
    slot.fd.store(kFree);
  }
}

}  // namespace linsolver::own_descriptors
