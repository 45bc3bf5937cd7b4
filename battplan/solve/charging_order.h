#pragma once
// The overnight charging order: each e-bus is released when its last trip arrives, needs its
// bus type's charging time at one of m chargers, and is due when its first trip leaves the
// next morning. A particle swarm searches one key per e-bus; the order of the keys is the
// charging order, and chargers are taken in turn (position p on charger p mod m).
#include <cstdint>
#include <vector>

namespace battplan {

struct SwarmSettings {
  int nit = 1000, npt = 100, novel = 0, nitNon = 100;
  float w = 0.729f, fiP = 1.49445f, fiG = 1.49445f;
};

struct ChargingOrderInput {
  std::vector<float> release, due, processing;  // per e-bus, hours
  int m = 1;                                     // chargers, at least 1
  bool maximal = false;                          // the largest tardiness instead of their sum
  SwarmSettings swarm;
};

struct ChargingOrderResult {
  bool valid = false;            // the swarm accepted its data
  float value = 0;               // tardiness of the best order
  float swarmBest = 0;
  int iterations = 0;
  int evaluations = 0;           // objective calls, the final re-evaluation included
  std::vector<float> keys;       // best keys
  std::vector<int32_t> order;    // e-bus per order position
  std::vector<float> completion; // per e-bus
  std::vector<int32_t> charger;  // per order position
  std::vector<float> tardiness;  // per e-bus
  float t0 = 0;                  // the earliest release; releases and due times are taken from it
};

// The order of the keys: by key, then second key, then e-bus index (equal keys keep e-bus order).
struct OrderKey {
  float key = 0, second = 0;
  int32_t ebus = 0;
};
bool CompareKeys(const OrderKey& a, const OrderKey& b);

ChargingOrderResult RunChargingOrder(const ChargingOrderInput& input);

}  // namespace battplan
