#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/elem.h"
#include "common/table/table_lines.h"
#include "common/table/table_writer.h"
#include "common/table/name_index.h"
#include "common/table/name_checks.h"
#include "common/table/read_context.h"

namespace fleetplan {

struct FleetTables;
class TNodeStation;

// Node types of "graph.txt".
enum NodeType : int32_t { kDepotNode = 1, kTerminalNode = 2, kOrdinaryStopNode = 3 };

// Codes of the graph table.
inline constexpr int kGraphNoRows = -500;
inline constexpr int kGraphNoDepotOrStop = -501;
inline constexpr int kGraphBadNodeType = -100;
inline constexpr int kGraphCannotWrite = -400;
inline constexpr int kNodeWithoutStation = -2;

// A node of the network: depot, terminal or ordinary stop. Its node station (not owned) is
// the place where charging stations could stand.
class TNode : public common::TElem {
 public:
  TNode() = default;
  TNode(int32_t type, std::string_view fullName);
  virtual ~TNode() = default;

  // Reads one "graph.txt" row (names, node-station short name, type). With
  // index >= 0 and `names` (the rows before it) duplicate names are refused; index -1 reads
  // without that check. 0 or a negative code with its message in `out`.
  // The tables give the node stations.
  int Import(common::TableReadContext& context, const FleetTables& tables, int index,
             int rowsPerElement, std::string* out, const common::NameIndexes* names = nullptr);

  // The values of its "graph.txt" row; false without a node station.
  bool ToRecord(common::TableRecord& record) const;
  void Print(std::FILE* file, const char* title = nullptr) const;

  TNodeStation* GetNodeStation() const { return nodeStation_; }
  void SetNodeStation(TNodeStation* station) { nodeStation_ = station; }
  int32_t GetType() const { return type_; }
  void SetType(int32_t type) { type_ = type; }
  bool IsDepot() const { return type_ == kDepotNode; }
  bool IsTerminal() const { return type_ == kTerminalNode; }

 private:
  TNodeStation* nodeStation_ = nullptr;
  int32_t type_ = 0;
};

class TDepot : public TNode {
 public:
  TDepot() : TNode(kDepotNode, {}) {}
  explicit TDepot(std::string_view fullName) : TNode(kDepotNode, fullName) {}
};

class TTerminal : public TNode {
 public:
  TTerminal() : TNode(kTerminalNode, {}) {}
  explicit TTerminal(std::string_view fullName) : TNode(kTerminalNode, fullName) {}
};

class TStop : public TNode {
 public:
  TStop() : TNode(kOrdinaryStopNode, {}) {}
  explicit TStop(std::string_view fullName) : TNode(kOrdinaryStopNode, fullName) {}
};

// The nodes of the network: depots first, then terminals, then ordinary stops, each group
// in file order; a node's number is its position.
class TGraph {
 public:
  TGraph() = default;
  TGraph(const TGraph&) = delete;
  TGraph& operator=(const TGraph&) = delete;

  void Clear();

  // Reads "graph.txt" at `path` (two passes: count the groups, then place the nodes); the
  // context reads the rows of the file loaded here. 0 or a negative code with its message in
  // `out`.
  int Import(common::TableReadContext& context, const FleetTables& tables, const std::string& path,
             int rowsPerElement, bool check, std::string* out);
  // Writes the table (form 0), its JSON twin (form 1) or converts "graph.json" into it
  // (form 2). 0, kGraphCannotWrite, or the first failure of a node or the conversion.
  int Export(const std::string& path, const char* mode, char separator, int form, bool header,
             std::string* message) const;
  // form 0: the rows; otherwise the JSON objects: the nodes as read (ReadCount).
  // kGraphNoRows for a null node, kNodeWithoutStation for a node without a node station.
  int ToJson(std::FILE* file, char separator, int form) const;
  void Print(std::FILE* file, const char* title = nullptr) const;

  // Linear look-ups (first match); null when none.
  TNode* FindByNumber(int number) const;
  TNode* FindByName(std::string_view name) const;
  TNode* FindByShortName(std::string_view name) const;
  // Per-row look-up through the name index: the position of the first node with the short
  // name, -1 when none.
  int PositionOfShortName(std::string_view name) const { return shortNames_.Find(name); }
  const common::NameIndex& ShortNames() const { return shortNames_; }

  void PrintNodesByNumber(std::FILE* file, std::span<const int32_t> numbers,
                          const char* title = nullptr) const;
  static void PrintNodeList(std::FILE* file, std::span<TNode* const> nodes,
                            const char* title = nullptr);
  static void PrintNodesByIndex(std::FILE* file, std::span<TNode* const> nodes,
                                std::span<const int32_t> indices, const char* title = nullptr);

  // Appends a node (route repetition): its number becomes its position.
  void AppendNode(std::unique_ptr<TNode> node);

  const std::vector<std::unique_ptr<TNode>>& Nodes() const { return nodes_; }
  TNode* Node(int position) const {
    return position >= 0 && position < Count() ? nodes_[static_cast<size_t>(position)].get()
                                               : nullptr;
  }
  int Count() const { return static_cast<int>(nodes_.size()); }
  // Nodes read from "graph.txt": the nodes that route repetition appends come after them.
  int ReadCount() const { return depots_ + terminals_ + stops_; }
  int Depots() const { return depots_; }
  int Terminals() const { return terminals_; }
  int Stops() const { return stops_; }

 private:
  std::vector<std::unique_ptr<TNode>> nodes_;
  int32_t depots_ = 0;
  int32_t terminals_ = 0;
  int32_t stops_ = 0;
  common::NameIndex shortNames_;
};

}  // namespace fleetplan
