// The departure-order input: the bytes as "deporderin.txt" read by the driver's reader, and
// an accepted input ordered by the level schedule. An accepted input has one count per
// name; an order found fills every slot 1..N exactly once, inside the departure's window,
// and gives every group exactly its count. Inputs of more than kMaxDepartures departures are
// only read, so a run stays fast.
#include <string>
#include <vector>

#include "common/schedule/departure_schedule.h"
#include "deporder/departure_input.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr int kMaxDepartures = 400;

void CheckSchedule(const std::vector<int>& counts) {
  long long total = 0;
  for (int c : counts) total += c;
  if (total > kMaxDepartures) return;
  std::vector<common::DepartureSlot> records;
  if (!common::SpreadDepartures(records, counts)) return;

  FUZZ_CHECK(records.size() == static_cast<size_t>(total));
  std::vector<int> got(counts.size(), 0);
  for (size_t t = 0; t < records.size(); ++t) {
    const common::DepartureSlot& r = records[t];
    FUZZ_CHECK(r.slot == static_cast<int>(t) + 1);  // sorted by slot, each slot once
    FUZZ_CHECK(r.windowStart <= r.slot && r.slot <= r.windowEnd);
    FUZZ_CHECK(r.group >= 0 && r.group < static_cast<int>(counts.size()));
    ++got[static_cast<size_t>(r.group)];
  }
  FUZZ_CHECK(got == counts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path =
      fuzz::WriteProcessFile("deporderin.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  deporder::DepartureInput input;
  std::string message;
  const int rc = deporder::ReadDepartureInput(path, ',', input, message);
  if (rc != deporder::kInputOk) {
    FUZZ_CHECK(rc == deporder::kNoNames || rc == deporder::kBadNames || rc == deporder::kBadCounts);
    FUZZ_CHECK(!message.empty());
    return 0;
  }
  FUZZ_CHECK(!input.names.empty() && input.names.size() == input.counts.size());
  for (size_t i = 0; i < input.names.size(); ++i) {
    FUZZ_CHECK(!input.names[i].empty() && input.names[i].find(',') == std::string::npos);
    FUZZ_CHECK(deporder::FindNameIndex(input.names, input.names[i]) == static_cast<int>(i));
    FUZZ_CHECK(input.counts[i] >= 0);
  }
  CheckSchedule(input.counts);
  return 0;
}
