#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/schedule/departure_schedule.h"
#include "platform/random.h"

namespace {

using common::DepartureSlot;

std::vector<int> GroupsInSlotOrder(const std::vector<DepartureSlot>& records) {
  std::vector<int> groups;
  for (const DepartureSlot& r : records) groups.push_back(r.group);
  return groups;
}

// Counts (2, 1): a = 1/3 leaves the second departure of group 0 no window, a = 2/3 works,
// the bisection settles on (1/2 + 1/3) / 2 and gives 0, 1, 0.
TEST(DepartureSchedule, WorkedExampleTwoGroups) {
  const std::vector<int> counts = {2, 1};
  std::vector<DepartureSlot> records;
  EXPECT_FALSE(common::AssignSlots(1.0f / 3.0f, records, counts));

  ASSERT_TRUE(common::AssignSlots(2.0f / 3.0f, records, counts));
  ASSERT_EQ(records.size(), 3u);
  // Sorted by window: group 0 [1,2], group 1 [1,3], group 0 [2,3]; slot 2 goes to group 1,
  // first in that order among the two windows ending at 3.
  const std::vector<DepartureSlot> expected = {{1, 2, 0, 1}, {1, 3, 1, 2}, {2, 3, 0, 3}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(records[i].windowStart, expected[i].windowStart) << i;
    EXPECT_EQ(records[i].windowEnd, expected[i].windowEnd) << i;
    EXPECT_EQ(records[i].group, expected[i].group) << i;
    EXPECT_EQ(records[i].slot, expected[i].slot) << i;
  }

  float deviation = -1;
  ASSERT_TRUE(common::SpreadDepartures(records, counts, {}, deviation));
  EXPECT_EQ(deviation, (0.5f + 1.0f / 3.0f) / 2.0f);
  EXPECT_EQ(GroupsInSlotOrder(records), (std::vector<int>{0, 1, 0}));
  // At that deviation every window is a single slot.
  for (const DepartureSlot& r : records) {
    EXPECT_EQ(r.windowStart, r.slot);
    EXPECT_EQ(r.windowEnd, r.slot);
  }
}

TEST(DepartureSchedule, SingleGroupAndGroupIdentifiers) {
  std::vector<DepartureSlot> records;
  float deviation = -1;
  const std::vector<int> one = {5};
  ASSERT_TRUE(common::SpreadDepartures(records, one, {}, deviation));
  EXPECT_EQ(deviation, 0.0f);
  ASSERT_EQ(records.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(records[i].slot, i + 1);
    EXPECT_EQ(records[i].group, 0);
  }

  // Identifiers replace the group indices; groups with no departures take no slot.
  const std::vector<int> counts = {0, 2, 0, 2};
  const std::vector<int> ids = {-1, 7, 9, 3};
  ASSERT_TRUE(common::SpreadDepartures(records, counts, ids));
  EXPECT_EQ(GroupsInSlotOrder(records), (std::vector<int>{7, 3, 7, 3}));
}

// Equal windows are served in creation order (group, then departure), never by chance.
TEST(DepartureSchedule, EqualWindowsKeepCreationOrder) {
  struct Case {
    std::vector<int> counts;
    std::vector<int> order;
  };
  const std::vector<Case> cases = {
      {{1, 1}, {0, 1}},
      {{1, 1, 1}, {0, 1, 2}},
      {{2, 2}, {0, 1, 0, 1}},
      {{3, 3, 3}, {0, 1, 2, 0, 1, 2, 0, 1, 2}},
      {{0, 1, 1, 0, 1}, {1, 2, 4}},
  };
  for (const Case& c : cases) {
    std::vector<DepartureSlot> records;
    ASSERT_TRUE(common::SpreadDepartures(records, c.counts));
    EXPECT_EQ(GroupsInSlotOrder(records), c.order) << ::testing::PrintToString(c.counts);
  }

  // The same windows given directly, in two creation orders.
  std::vector<DepartureSlot> direct = {{1, 3, 5, 0}, {1, 3, 4, 0}, {1, 3, 6, 0}};
  ASSERT_TRUE(common::AssignSlotsInWindows(direct));
  EXPECT_EQ(GroupsInSlotOrder(direct), (std::vector<int>{5, 4, 6}));
  std::reverse(direct.begin(), direct.end());
  ASSERT_TRUE(common::AssignSlotsInWindows(direct));
  EXPECT_EQ(GroupsInSlotOrder(direct), (std::vector<int>{6, 4, 5}));
}

// Groups of one departure each: any order is level, yet at (N-1)/N single-precision rounding
// can give every window the bounds [2, N-1] (six groups do). The order is the creation order.
TEST(DepartureSchedule, OneDepartureEachAlwaysScheduled) {
  for (int groups = 1; groups <= 100; ++groups) {
    std::vector<int> counts(groups, 1);
    counts.push_back(0);
    std::vector<DepartureSlot> records;
    float a = -1;
    ASSERT_TRUE(common::SpreadDepartures(records, counts, {}, a)) << groups;
    EXPECT_LE(a, 1.0f);
    for (int i = 0; i < groups; ++i) {
      EXPECT_EQ(records[i].group, i) << groups;
      EXPECT_LE(records[i].windowStart, i + 1);
      EXPECT_GE(records[i].windowEnd, i + 1);
    }
  }
}

TEST(DepartureSchedule, RefusesBadCounts) {
  struct Case {
    const char* what;
    std::vector<int> counts;
    std::vector<int> ids;
  };
  const std::vector<Case> cases = {
      {"no groups", {}, {}},
      {"all zero", {0, 0, 0}, {}},
      {"negative", {3, -1, 2}, {}},
      {"negative cancels to a positive total", {-2, 5}, {}},
      {"total over int32", {2000000000, 2000000000}, {}},
      {"identifiers of another size", {1, 2}, {0}},
  };
  for (const Case& c : cases) {
    std::vector<DepartureSlot> records;
    EXPECT_FALSE(common::SpreadDepartures(records, c.counts, c.ids)) << c.what;
    EXPECT_FALSE(common::AssignSlots(0.5f, records, c.counts, c.ids)) << c.what;
  }
  // A deviation that gives no finite window is a failure, not an undefined conversion.
  std::vector<DepartureSlot> records;
  const std::vector<int> counts = {2, 1};
  EXPECT_FALSE(common::AssignSlots(std::nanf(""), records, counts));
  EXPECT_FALSE(common::AssignSlots(-1e30f, records, counts));
  EXPECT_TRUE(common::AssignSlots(1e30f, records, counts));
}

// The windows of one departure as the schedule defines them, recomputed independently.
void ExpectedWindow(float a, int total, int n, int j, int& start, int& end) {
  const float r = static_cast<float>(n) / static_cast<float>(total);
  start = static_cast<int>(std::ceil((j + 1.0 - a) / r));
  end = static_cast<int>(std::floor((a + static_cast<double>(j)) / r)) + 1;
}

// Random groups: the result is a permutation of all departures, each inside the window of
// the deviation settled on, and that deviation is the smallest feasible one within 1/N^2.
TEST(DepartureSchedule, RandomCountsGiveValidSchedules) {
  platform::Srand(20240611);
  int checked = 0;
  for (int round = 0; round < 600; ++round) {
    const int groups = 1 + platform::Rand() % 12;
    std::vector<int> counts(groups);
    int total = 0;
    int largest = 0;
    for (int& n : counts) {
      n = platform::Rand() % 4 == 0 ? 0 : platform::Rand() % 41;
      total += n;
      largest = std::max(largest, n);
    }
    std::vector<DepartureSlot> records;
    float a = -1;
    const bool spread = common::SpreadDepartures(records, counts, {}, a);
    if (total == 0) {
      EXPECT_FALSE(spread);
      continue;
    }
    ASSERT_TRUE(spread) << ::testing::PrintToString(counts);
    ASSERT_EQ(records.size(), static_cast<size_t>(total));
    ++checked;

    // Slot i holds slot number i + 1; group g appears counts[g] times, and its k-th
    // appearance is its departure k, which must lie in that departure's window.
    std::vector<int> seen(groups, 0);
    for (size_t i = 0; i < records.size(); ++i) {
      const DepartureSlot& r = records[i];
      ASSERT_EQ(r.slot, static_cast<int>(i) + 1);
      ASSERT_GE(r.group, 0);
      ASSERT_LT(r.group, groups);
      const int j = seen[r.group]++;
      ASSERT_LT(j, counts[r.group]);
      int start = 0;
      int end = 0;
      ExpectedWindow(a, total, counts[r.group], j, start, end);
      EXPECT_LE(start, r.slot);
      EXPECT_GE(end, r.slot);
    }
    EXPECT_EQ(seen, counts);

    const float lowest = static_cast<float>(total - largest) / static_cast<float>(total);
    EXPECT_GE(a, lowest);
    if (a > lowest) {
      const float step = 1.0f / (static_cast<float>(total) * static_cast<float>(total));
      std::vector<DepartureSlot> probe;
      EXPECT_FALSE(common::AssignSlots(a - step, probe, counts))
          << ::testing::PrintToString(counts) << " a=" << a;
    }
  }
  EXPECT_GT(checked, 400);
}

// The plain rule, slot by slot over every record, for comparison with the sweep.
bool ReferenceAssign(std::vector<DepartureSlot>& records) {
  for (DepartureSlot& r : records) r.slot = 0;
  std::stable_sort(records.begin(), records.end(), [](const auto& x, const auto& y) {
    return x.windowStart != y.windowStart ? x.windowStart < y.windowStart
                                            : x.windowEnd < y.windowEnd;
  });
  const int total = static_cast<int>(records.size());
  for (int t = 1; t <= total; ++t) {
    DepartureSlot* best = nullptr;
    for (DepartureSlot& r : records) {
      if (r.slot == 0 && r.windowStart <= t && t <= r.windowEnd &&
          (best == nullptr || r.windowEnd < best->windowEnd)) {
        best = &r;
      }
    }
    if (best == nullptr) return false;
    best->slot = t;
  }
  return true;
}

TEST(DepartureSchedule, SweepMatchesPlainAssignment) {
  platform::Srand(77);
  int feasible = 0;
  int infeasible = 0;
  for (int round = 0; round < 1500; ++round) {
    const int total = 1 + platform::Rand() % 60;
    // Narrow windows around random centres make both outcomes common; some windows reach
    // outside 1..total, many share starts and ends.
    const int spread = 1 + platform::Rand() % 6;
    std::vector<DepartureSlot> records(total);
    for (int i = 0; i < total; ++i) {
      const int centre = platform::Rand() % (total + 2);
      const int start = centre - platform::Rand() % spread;
      const int end = centre + platform::Rand() % spread;
      records[i] = DepartureSlot{start, end, i, 0};
    }
    // Now and then a window reaching far out, as an extreme deviation gives.
    if (round % 10 == 0) records[platform::Rand() % total].windowStart = -1000000;
    if (round % 10 == 5) records[platform::Rand() % total].windowEnd = 1000000;
    std::vector<DepartureSlot> expected = records;
    const bool ok = common::AssignSlotsInWindows(records);
    ASSERT_EQ(ok, ReferenceAssign(expected)) << "round " << round;
    if (!ok) {
      ++infeasible;
      continue;
    }
    ++feasible;
    for (int i = 0; i < total; ++i) {
      ASSERT_EQ(records[i].group, expected[i].group) << "round " << round;
      ASSERT_EQ(records[i].slot, expected[i].slot) << "round " << round << " record " << i;
    }
  }
  EXPECT_GT(feasible, 100);
  EXPECT_GT(infeasible, 100);
}

TEST(DepartureSchedule, LargeInputFinishes) {
  // Beyond a few thousand departures 1/N^2 is below the float spacing of the deviation;
  // the bisection must still end.
  std::vector<int> counts = {30000, 20011, 9973, 1, 17};
  std::vector<DepartureSlot> records;
  ASSERT_TRUE(common::SpreadDepartures(records, counts));
  std::vector<int> seen(counts.size(), 0);
  for (size_t i = 0; i < records.size(); ++i) {
    ASSERT_EQ(records[i].slot, static_cast<int>(i) + 1);
    ++seen[records[i].group];
  }
  EXPECT_EQ(seen, counts);
}

}  // namespace
