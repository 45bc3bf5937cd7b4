#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace fleetplan {

class TProblem;
class TSolution;

// The link's work arrays and the transformer data it reads, reused by every evaluation.
// The problem keeps one for all its searches (TProblem::SharedLinkWork), loaded again when a
// search starts, so a new candidate's search allocates nothing for it.
struct TLinkWork {
  TLinkWork() = default;
  explicit TLinkWork(const TSolution& plan) { Load(plan); }
  // Takes the transformer and station data of the plan's problem, and sizes the work arrays.
  void Load(const TSolution& plan);

  std::vector<float> power, capitalCost, usedPower;  // per transformer: o_q, cb_q, oo_q
  std::vector<float> spare;                          // per transformer, in a round
  std::vector<int8_t> state;                         // 1 already loaded, 2 opened, 0 idle
  std::vector<float> stationPower;                   // po_c per station type
  std::vector<uint8_t> stationHasOld;                // per node station
  std::vector<int32_t> nodes;                        // loaded node stations, table order
  std::vector<float> loads;
  std::vector<int32_t> remaining;                    // the nodes not yet drawn in a round
  std::vector<int32_t> loaded, opened, idle;         // candidate links of one node station
  std::vector<int32_t> roundEntries;                 // links of the round: j * transformers + t
};

// Links the node stations that get new charging stations to transformers for one evaluated
// position: each loaded node station (one without old stations) is linked to m transformers
// whose spare power exceeds its load, preferring already loaded transformers, then those
// opened in the same round, then idle ones (whose building cost then counts once); the
// cheapest of nith_link random rounds goes into the plan's L_jt and cost_link.
class TSubProblemLink {
 public:
  // Clears the plan's links and link cost.
  TSubProblemLink(TSolution& plan, TLinkWork& work);

  // True when nothing is loaded or some round linked every loaded node station.
  bool Run();
  bool AssignLoads(int rounds);

 private:
  TSolution& plan_;
  TLinkWork& work_;
  const TProblem& problem_;
};

// Exchanges entries i and j of an int array.
void SwapInts(std::span<int32_t> values, int i, int j);

}  // namespace fleetplan
