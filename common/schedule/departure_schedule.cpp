#include "common/schedule/departure_schedule.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace common {
namespace {

// Bounds far outside any slot number but safe to convert and to pack into a heap key;
// only a deviation far outside [0, 1) comes near them.
constexpr double kBoundLimit = 1 << 30;

struct Totals {
  int32_t total = 0;    // N
  int32_t largest = 0;  // m, 0 when no count is positive
};

// Checks the counts once per call. A negative count or a sum that does not fit a slot
// number would otherwise size the records wrongly.
bool CheckInput(std::span<const int> counts, std::span<const int> groupIds, Totals& totals) {
  if (!groupIds.empty() && groupIds.size() != counts.size()) return false;
  int64_t sum = 0;
  int largest = 0;
  for (const int n : counts) {
    if (n < 0) return false;
    sum += n;
    if (sum > std::numeric_limits<int32_t>::max()) return false;
    largest = std::max(largest, n);
  }
  if (sum == 0) return false;
  totals.total = static_cast<int32_t>(sum);
  totals.largest = largest;
  return true;
}

int32_t ToBound(double v) {
  return static_cast<int32_t>(std::clamp(v, -kBoundLimit, kBoundLimit));
}

// The windows of deviation a. The share r is single precision like a itself; the bounds are
// computed from the two in double.
bool BuildWindows(float a, const Totals& totals, std::span<const int> counts,
                  std::span<const int> groupIds, std::vector<DepartureSlot>& records) {
  const auto slots = static_cast<float>(totals.total);
  const auto da = static_cast<double>(a);
  records.resize(static_cast<size_t>(totals.total));
  size_t pos = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    const int n = counts[i];
    if (n == 0) continue;
    const double r = static_cast<float>(n) / slots;
    const auto group = groupIds.empty() ? static_cast<int32_t>(i) : groupIds[i];
    for (int j = 0; j < n; ++j) {
      const double start = std::ceil((j + 1 - da) / r);
      const double end = std::floor((da + j) / r) + 1;
      if (!(start <= end)) return false;  // also a NaN deviation
      records[pos++] = DepartureSlot{ToBound(start), ToBound(end), group, 0};
    }
  }
  return true;
}

// Scratch space reused by the bisection's many assignments.
struct Workspace {
  std::vector<uint64_t> heap;
  std::vector<DepartureSlot> buffer;
  std::vector<uint32_t> tally;
};

// One stable counting pass by `key`, whose values lie in [low, low + tally size - 1).
template <typename Key>
void CountingPass(std::span<const DepartureSlot> from, std::span<DepartureSlot> to,
                  int32_t low, std::vector<uint32_t>& tally, Key key) {
  std::fill(tally.begin(), tally.end(), 0u);
  for (const DepartureSlot& r : from) ++tally[static_cast<size_t>(key(r) - low) + 1];
  for (size_t i = 1; i < tally.size(); ++i) tally[i] += tally[i - 1];
  for (const DepartureSlot& r : from) to[tally[static_cast<size_t>(key(r) - low)]++] = r;
}

// The same order as std::stable_sort with CompareWindows. Window bounds normally lie in
// 0..N+1, so two counting passes (by end, then by start) do it in linear time; bounds far
// apart (a deviation well outside [0, 1)) fall back to the comparison sort.
void SortByWindows(std::span<DepartureSlot> records, Workspace& work) {
  if (records.empty()) return;
  int32_t low = records[0].windowStart;
  int32_t high = low;
  for (const DepartureSlot& r : records) {
    low = std::min({low, r.windowStart, r.windowEnd});
    high = std::max({high, r.windowStart, r.windowEnd});
  }
  const int64_t range = static_cast<int64_t>(high) - low + 1;
  if (range > 2 * static_cast<int64_t>(records.size()) + 16) {
    std::stable_sort(records.begin(), records.end(), CompareWindows);
    return;
  }
  work.buffer.resize(records.size());
  work.tally.resize(static_cast<size_t>(range) + 1);
  CountingPass(records, work.buffer, low, work.tally,
               [](const DepartureSlot& r) { return r.windowEnd; });
  CountingPass(work.buffer, records, low, work.tally,
               [](const DepartureSlot& r) { return r.windowStart; });
}

// Heap key: window end first, then the position in window order, both as unsigned bits so
// a plain integer comparison orders them.
uint64_t HeapKey(int32_t end, size_t pos) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(end) ^ 0x80000000u) << 32) |
         static_cast<uint64_t>(pos);
}

bool AssignSorted(std::span<DepartureSlot> records, std::vector<uint64_t>& heap) {
  const size_t count = records.size();
  if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  // Sweep over the slots: every record whose window has opened waits in a min-heap on
  // (end, window order); the top is the record the slot must go to.
  heap.clear();
  heap.reserve(count);
  const std::greater<uint64_t> after;
  size_t next = 0;
  for (int32_t t = 1; t <= static_cast<int32_t>(count); ++t) {
    while (next < count && records[next].windowStart <= t) {
      heap.push_back(HeapKey(records[next].windowEnd, next));
      std::push_heap(heap.begin(), heap.end(), after);
      ++next;
    }
    if (heap.empty()) return false;
    std::pop_heap(heap.begin(), heap.end(), after);
    DepartureSlot& chosen = records[static_cast<uint32_t>(heap.back())];
    heap.pop_back();
    // Its window closed before t: it can never be placed, so no schedule exists.
    if (chosen.windowEnd < t) return false;
    chosen.slot = t;
  }
  return true;
}

bool AssignChecked(float a, const Totals& totals, std::vector<DepartureSlot>& records,
                   std::span<const int> counts, std::span<const int> groupIds,
                   Workspace& work) {
  if (!BuildWindows(a, totals, counts, groupIds, records)) return false;
  SortByWindows(records, work);
  return AssignSorted(records, work.heap);
}

}  // namespace

bool CompareWindows(const DepartureSlot& a, const DepartureSlot& b) {
  if (a.windowStart != b.windowStart) return a.windowStart < b.windowStart;
  return a.windowEnd < b.windowEnd;
}

bool CompareSlots(const DepartureSlot& a, const DepartureSlot& b) { return a.slot < b.slot; }

bool AssignSlotsInWindows(std::span<DepartureSlot> records) {
  for (DepartureSlot& r : records) r.slot = 0;
  Workspace work;
  SortByWindows(records, work);
  return AssignSorted(records, work.heap);
}

bool AssignSlots(float a, std::vector<DepartureSlot>& records, std::span<const int> counts,
                 std::span<const int> groupIds) {
  Totals totals;
  if (!CheckInput(counts, groupIds, totals)) return false;
  Workspace work;
  return AssignChecked(a, totals, records, counts, groupIds, work);
}

bool SpreadDepartures(std::vector<DepartureSlot>& records, std::span<const int> counts,
                      std::span<const int> groupIds, float& deviation) {
  Totals totals;
  if (!CheckInput(counts, groupIds, totals)) return false;
  Workspace work;
  auto feasible = [&](float a) {
    return AssignChecked(a, totals, records, counts, groupIds, work);
  };

  const auto n = static_cast<float>(totals.total);
  float low = static_cast<float>(totals.total - totals.largest) / n;
  float high = low;
  bool holdsHigh = feasible(low);
  if (!holdsHigh) {
    high = static_cast<float>(totals.total - 1) / n;
    if (!feasible(high)) {
      // With every count at most 1 the bounds at (N-1)/N are exactly 1 and N, and the
      // single-precision share can round them inwards, closing a window that any order
      // satisfies. A deviation of 1 leaves room for that rounding; search up to it.
      low = high;
      high = 1.0f;
      if (!feasible(high)) return false;
    }
    holdsHigh = true;
    const float tolerance = 1.0f / (n * n);
    while (high - low >= tolerance) {
      const float mid = (high + low) / 2;
      // For large N the tolerance is below the float spacing: once no float lies strictly
      // between the bounds the interval cannot shrink any more.
      if (!(mid > low && mid < high)) break;
      holdsHigh = feasible(mid);
      (holdsHigh ? high : low) = mid;
    }
    if (!holdsHigh && !feasible(high)) return false;
  }
  deviation = high;

  // Slots are 1..N, each used once: place every record at its slot.
  std::vector<DepartureSlot> bySlot(records.size());
  for (const DepartureSlot& r : records) bySlot[static_cast<size_t>(r.slot - 1)] = r;
  records.swap(bySlot);
  return true;
}

bool SpreadDepartures(std::vector<DepartureSlot>& records, std::span<const int> counts,
                      std::span<const int> groupIds) {
  float deviation = 0;
  return SpreadDepartures(records, counts, groupIds, deviation);
}

}  // namespace common
