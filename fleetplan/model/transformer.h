#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/elem.h"
#include "common/table/table_lines.h"
#include "common/table/table_writer.h"
#include "common/table/name_checks.h"
#include "common/table/read_context.h"

namespace fleetplan {

struct FleetTables;
class TNodeStation;

inline constexpr int kTransformerCannotWrite = -103;

// A transformer: power, capital cost, power already in use, and the node stations it can
// feed with the cost of each connection (0: the connection exists).
class TTransformer : public common::TElem {
 public:
  TTransformer() = default;
  explicit TTransformer(std::string_view fullName) : common::TElem(fullName, {}) {}

  // Reads the three "transf.txt" rows of one record. 0 or a negative code with its message.
  // The tables give the node stations.
  int Import(common::TableReadContext& context, const FleetTables& tables, int index,
             std::string* out, const common::NameIndexes* names = nullptr);
  // The values of its "transf.txt" record.
  void ToRecord(common::TableRecord& record) const;
  void Print(std::FILE* file, const char* title = nullptr) const;

  // Connection cost of the node station; 0 when it is not listed.
  float GetConnectionCost(const TNodeStation* station) const;

  float GetPower() const { return power_; }
  float GetCapitalCost() const { return capitalCost_; }
  float GetUsedPower() const { return usedPower_; }
  // What a plan that links a node station to it must build: it has a capital cost and draws
  // no power yet (one that is loaded stands already and costs the plan nothing).
  bool IsNew() const { return capitalCost_ != 0 && usedPower_ == 0; }
  const std::vector<TNodeStation*>& GetNodeStations() const { return nodeStations_; }
  const std::vector<float>& GetConnectionCosts() const { return connectionCosts_; }
  int GetStationCount() const { return static_cast<int>(nodeStations_.size()); }
  std::vector<int32_t>& Work() { return work_; }
  bool IsRead() const { return read_; }

 private:
  float power_ = 0;
  float capitalCost_ = 0;
  float usedPower_ = 0;
  std::vector<TNodeStation*> nodeStations_;
  std::vector<int32_t> work_;
  std::vector<float> connectionCosts_;
  bool read_ = false;
};

}  // namespace fleetplan
