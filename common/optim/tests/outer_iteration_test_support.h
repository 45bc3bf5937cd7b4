#pragma once
// Candidates for the outer-iteration tests: every object counts itself, and the ledger (the
// callbacks' data pointer) records which ones the iteration deleted, so a leak, a double
// delete or the deletion of a foreign pointer shows as a test failure rather than as
// undefined behaviour.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/optim/opt_gauge.h"
#include "common/text/sprintf.h"

namespace outer_test {

struct Candidate {
  static inline int live = 0;

  int id;
  float value;
  std::vector<float> objectives;

  Candidate(int id_, float value_, std::vector<float> objectives_ = {})
      : id(id_), value(value_), objectives(std::move(objectives_)) {
    ++live;
  }
  Candidate(const Candidate& other) : id(other.id), value(other.value), objectives(other.objectives) { ++live; }
  Candidate& operator=(const Candidate&) = delete;
  ~Candidate() { --live; }
};

struct Ledger {
  std::set<const Candidate*> alive;  // made through this ledger and not yet deleted
  std::vector<int> deleted;          // ids, in the order of deletion
  int nullDeletes = 0;
  int badDeletes = 0;  // pointers that were not alive: double or foreign deletes
  int copies = 0;
  void* user = nullptr;  // the test's own state for its generate and choose callbacks

  Candidate* Make(int id, float value = 0.0f, std::vector<float> objectives = {}) {
    auto* c = new Candidate(id, value, std::move(objectives));
    alive.insert(c);
    return c;
  }
  // Frees whatever the test still holds itself (candidates never handed over).
  void Release(Candidate* c) {
    alive.erase(c);
    delete c;
  }
  bool WasDeleted(int id) const {
    int n = 0;
    for (int d : deleted) n += d == id;
    return n == 1;
  }
};

inline int DeleteCandidate(void* data, void* candidate) {
  auto* ledger = static_cast<Ledger*>(data);
  if (!candidate) {
    ++ledger->nullDeletes;
    return 1;
  }
  auto* c = static_cast<Candidate*>(candidate);
  if (ledger->alive.erase(c) == 0) {
    ++ledger->badDeletes;
    return 1;
  }
  ledger->deleted.push_back(c->id);
  delete c;
  return 1;
}

inline void* CopyCandidate(void* data, const void* candidate) {
  if (!candidate) return nullptr;
  auto* ledger = static_cast<Ledger*>(data);
  ++ledger->copies;
  auto* c = new Candidate(*static_cast<const Candidate*>(candidate));
  c->id += 1000;  // copies are told apart from their originals
  ledger->alive.insert(c);
  return c;
}

inline bool EqualCandidates(void*, const void* a, const void* b) {
  return static_cast<const Candidate*>(a)->id % 1000 == static_cast<const Candidate*>(b)->id % 1000;
}

inline int IdOf(const void* candidate) {
  return candidate ? static_cast<const Candidate*>(candidate)->id : -1;
}

// Checks, at the end of a test, that every candidate made was deleted exactly once.
inline void ExpectNothingLeft(const Ledger& ledger) {
  EXPECT_EQ(Candidate::live, 0);
  EXPECT_TRUE(ledger.alive.empty());
  EXPECT_EQ(ledger.badDeletes, 0);
  std::set<int> unique(ledger.deleted.begin(), ledger.deleted.end());
  EXPECT_EQ(unique.size(), ledger.deleted.size()) << "a candidate id was deleted twice";
}

// A progress display that records what the iteration reports. Execute plays the timer:
// it calls `tick` until it reports the end (or `maxTicks` ran, so a fault cannot hang).
class RecordingGauge : public common::TOptGauge {
 public:
  std::vector<std::string> log;
  std::function<bool()> tick;
  int maxTicks = 1000;

  int Execute() override {
    log.push_back("Execute");
    for (int n = 0; tick && n < maxTicks; ++n) {
      log.push_back("tick");
      if (tick()) {
        log.push_back("finished");
        break;
      }
    }
    log.push_back("closed");
    return 1;
  }
  void SetPar(int iteration, int unused) override { log.push_back(common::Sprintf("SetPar %d %d", iteration, unused)); }
  void SetFound(const float* value) override {
    log.push_back(value ? common::Sprintf("SetFound %g", static_cast<double>(*value)) : "SetFound null");
  }
};

}  // namespace outer_test
