/*
 * Loads the network graph from its text table, looks nodes up, and writes or prints them.
 * TGraph::Import reads the file twice. The first pass counts the nodes of each type. The second
 * places each node into a block by type, with depots first, then terminals, then ordinary stops,
 * so each type occupies a contiguous range of positions. Each row is read into a scratch TNode
 * whose station short name must already be among the tables' node-station names, so node stations
 * have to be loaded first. After placement every node's number is set to its position and indexed
 * by short name, and ToJson writes at most ReadCount() nodes back.
 */
#include "fleetplan/model/graph.h"

#include <algorithm>

#include "common/json/json_writer.h"
#include "common/text/file_names.h"
#include "common/text/quoted_row.h"
#include "common/text/sprintf.h"
#include "common/table/text_table.h"
#include "fleetplan/tables/table_descriptors.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/problem/fleet_tables.h"
#include "common/table/table_writer.h"
#include "platform/names.h"

namespace fleetplan {

using common::Sprintf;

TNode::TNode(int32_t type, std::string_view fullName) : common::TElem(fullName, {}), type_(type) {}

// When rowsPerElement is not 1, nothing is read and 0 is returned with the node unchanged.
int TNode::Import(common::TableReadContext& context, const FleetTables& tables, int index,
                  int rowsPerElement, std::string* out, const common::NameIndexes* names) {
  if (rowsPerElement != 1) return 0;
  std::string fullName, shortName, stationName;
  int32_t type = 0;
  const common::FieldTarget targets[] = {&fullName, &shortName, &stationName, &type};
  if (const int rc = context.ReadFirstRow(ScalarTypesOf(Table::kGraph), targets, out, 1); rc != 0)
    return rc;
  // The first pass passes -1 and no index, and the first node of the second pass has nothing to
  // clash with, so neither checks for duplicates.
  if (index > 0 && names) {
    const int rc = context.CheckDuplicate(*names, fullName, shortName, "graph nodes", out);
    if (rc < 0) return rc;
  }
  const int station = tables.nodeStationNames.shortNames.Find(stationName);
  // The row's station must name a node station by its short name. The message is formed but the
  // caller receives kTooMuchData.
  if (station < 0) {
    std::string text = "Not found <" + common::QuotedRow(stationName) + "> in set of nodes for charging stations";
    context.FormDataError(common::kNotFound, -1, -1, nullptr, &text, out);
    return common::kTooMuchData;
  }
  MoveNames(std::move(fullName), std::move(shortName));
  // The node keeps a raw pointer into the tables' node stations, so those must outlive the graph.
  nodeStation_ = tables.nodeStations[static_cast<size_t>(station)].get();
  type_ = type;
  return 0;
}

bool TNode::ToRecord(common::TableRecord& record) const {
  // A node without a station writes nothing and returns false, which ToJson reports as
  // kNodeWithoutStation.
  if (!nodeStation_) return false;
  record.Add(GetName());
  record.Add(GetShortName());
  record.Add(nodeStation_->GetShortName());
  record.Add(type_);
  return true;
}

void TNode::Print(std::FILE* file, const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  std::fprintf(file, "node=<%s(%s)> num=%d\n", GetName().c_str(), GetShortName().c_str(), GetNum());
  if (nodeStation_) {
    std::fprintf(file, "Charging station at <%s(%s)> num=%d\n", nodeStation_->GetName().c_str(),
                 nodeStation_->GetShortName().c_str(), nodeStation_->GetNum());
  }
}

void TGraph::Clear() {
  nodes_.clear();
  depots_ = terminals_ = stops_ = 0;
  shortNames_.Clear();
}

namespace {

// Starts the graph table past its comment lines; the line counter starts at their count.
void StartPastComments(common::TableReadContext& context, common::TableLines& lines,
                       int comments) {
  // The line counter starts at the comment count so that messages count rows from the top of the
  // file.
  lines.Restart();
  lines.Skip(comments);
  context.SetLineCounter(comments);
}

}  // namespace

int TGraph::Import(common::TableReadContext& context, const FleetTables& tables,
                   const std::string& path, int rowsPerElement, bool check, std::string* out) {
  Clear();
  int comments = 0;
  common::TableLines file;
  // A file that fails to load counts as zero rows and is reported as one that cannot be opened.
  // The value of rows includes the comment lines.
  const int rows = file.Load(path) ? file.CountRows(comments) : 0;
  const int dataRows = rows - comments;
  // A non-positive rowsPerElement counts as 1. For example, 12 data rows at 2 per element give 6
  // nodes, while 13 rows are refused.
  const int perElement = rowsPerElement > 0 ? rowsPerElement : 1;
  if (dataRows <= 0 || dataRows % perElement != 0) {
    if (out) {
      *out = rows <= 0 ? common::CannotOpenFileMessage(path)
             : dataRows <= 0
                 ? Sprintf("There is no sufficient rows in file <%s>", path.c_str())
                 : Sprintf("Number of rows=%d is not a multiple of %d in file <%s>", dataRows,
                           perElement, path.c_str());
    }
    return kGraphNoRows;
  }
  const int count = dataRows / perElement;
  context.SetRows(file);

  // First pass: the size of each group.
  StartPastComments(context, file, comments);
  // The counts are indexed by type - 1: depots, terminals, then ordinary stops.
  int groups[3] = {0, 0, 0};
  for (int j = 0; j < count; ++j) {
    TNode scratch;
    const int rc = scratch.Import(context, tables, -1, perElement, out);
    if (rc < 0) return rc;
    const int type = scratch.GetType();
    if (type < kDepotNode || type > kOrdinaryStopNode) {
      std::string text = Sprintf("Type %d of node <%s> is not 1, 2 or 3", type,
                                 scratch.GetShortName().c_str());
      return context.FormDataError(kGraphBadNodeType, -1, -1, nullptr, &text, out);
    }
    ++groups[type - 1];
  }
  // With `check`, the graph needs at least one depot and at least one terminal or ordinary stop.
  if (check && (groups[0] == 0 || groups[1] + groups[2] == 0)) {
    if (out) {
      *out = groups[0] == 0 ? "There is no depot in the graph"
                            : "There is no terminal or ordinary stop in the graph";
    }
    return kGraphNoDepotOrStop;
  }

  // Second pass: each node at the next free position of its group.
  StartPastComments(context, file, comments);
  nodes_.resize(static_cast<size_t>(count));
  // Each group has its own write cursor and limit. For example, groups {2, 3, 4} give next {0, 2,
  // 5} and end {2, 5, 9}, so a third depot would reach end[0] and be refused.
  int next[3] = {0, groups[0], groups[0] + groups[1]};
  const int end[3] = {groups[0], groups[0] + groups[1], count};
  common::NameIndexes names;
  names.shortNames.Reserve(static_cast<size_t>(count));
  names.fullNames.Reserve(static_cast<size_t>(count));
  for (int j = 0; j < count; ++j) {
    TNode read;
    int rc = read.Import(context, tables, j, perElement, out, &names);
    if (rc < 0) {
      // Failing in the second pass clears the graph, so no partly filled node list remains.
      Clear();
      return rc;
    }
    const int type = read.GetType();
    if (type < kDepotNode || type > kOrdinaryStopNode || next[type - 1] >= end[type - 1]) {
      // The file changed between the passes.
      std::string text = Sprintf("Type %d of node <%s> is not 1, 2 or 3", type,
                                 read.GetShortName().c_str());
      Clear();
      return context.FormDataError(kGraphBadNodeType, -1, -1, nullptr, &text, out);
    }
    std::unique_ptr<TNode> node;
    if (type == kDepotNode) {
      node = std::make_unique<TDepot>();
      // A depot node marks its charging station as a depot.
      read.GetNodeStation()->SetDepot(true);
    } else if (type == kTerminalNode) {
      node = std::make_unique<TTerminal>();
    } else {
      node = std::make_unique<TStop>();
    }
    // The names and station are copied from the scratch node into a node of the concrete type.
    node->SetName(read.GetName());
    node->SetShortName(read.GetShortName());
    node->SetNodeStation(read.GetNodeStation());
    // Duplicates are indexed by read order j, which serves only the duplicate checks of later
    // rows.
    names.Add(node->GetName(), node->GetShortName(), j);
    nodes_[static_cast<size_t>(next[type - 1]++)] = std::move(node);
  }
  depots_ = groups[0];
  terminals_ = groups[1];
  stops_ = groups[2];
  shortNames_.Reserve(static_cast<size_t>(count));
  // Numbers are set after placement, so a node's number equals its position, and shortNames_ maps
  // each short name to that number.
  for (int i = 0; i < count; ++i) {
    nodes_[static_cast<size_t>(i)]->SetNum(i);
    shortNames_.Add(nodes_[static_cast<size_t>(i)]->GetShortName(), i);
  }
  return 0;
}

void TGraph::AppendNode(std::unique_ptr<TNode> node) {
  if (!node) return;
  // An appended node is numbered by its position at the end, and a null node is ignored.
  node->SetNum(Count());
  shortNames_.Add(node->GetShortName(), Count());
  nodes_.push_back(std::move(node));
}

int TGraph::ToJson(std::FILE* file, char separator, int form) const {
  common::ObjectJoiner joiner(form);
  // Copies made by route repetition are not written: reading the table back repeats again.
  const size_t read = std::min(nodes_.size(), static_cast<size_t>(ReadCount()));
  for (size_t i = 0; i < read; ++i) {
    const auto& node = nodes_[i];
    // A null node stops the output with kGraphNoRows.
    if (!node) return kGraphNoRows;
    common::TableRecord record;
    if (!node->ToRecord(record)) return kNodeWithoutStation;
    // The joiner is called before each record so that objects are separated as `form` requires.
    joiner.Next(file);
    const int rc = record.Write(file, TableOf(Table::kGraph, 1), form, separator);
    if (rc < 0) return rc;
  }
  return 0;
}

int TGraph::Export(const std::string& path, const char* mode, char separator, int form,
                   bool header, std::string* message) const {
  // WriteTable opens the file and writes the header, and ToJson supplies the body.
  return common::WriteTable(path, mode, separator, form, header, TableOf(Table::kGraph, 1),
                    [&](std::FILE* file) { return ToJson(file, separator, form); }, message);
}

void TGraph::Print(std::FILE* file, const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  // Printing uses form 0 with spaces between values, and its return code is dropped.
  ToJson(file, ' ', 0);
}

namespace {

template <class NameOf>
TNode* FindNode(const std::vector<std::unique_ptr<TNode>>& nodes, std::string_view name,
                NameOf nameOf) {
  // An empty name never matches. Otherwise the first node whose name NamesEqual accepts is
  // returned.
  if (name.empty()) return nullptr;
  for (const auto& node : nodes) {
    if (node && platform::NamesEqual(nameOf(*node), name)) return node.get();
  }
  return nullptr;
}

}  // namespace

// The nodes are scanned for a stored number rather than indexed, so the first node with that
// number is found, or nullptr.
TNode* TGraph::FindByNumber(int number) const {
  for (const auto& node : nodes_) {
    if (node && node->GetNum() == number) return node.get();
  }
  return nullptr;
}

TNode* TGraph::FindByName(std::string_view name) const {
  return FindNode(nodes_, name, [](const TNode& n) -> const std::string& { return n.GetName(); });
}

TNode* TGraph::FindByShortName(std::string_view name) const {
  return FindNode(nodes_, name,
                  [](const TNode& n) -> const std::string& { return n.GetShortName(); });
}

void TGraph::PrintNodesByNumber(std::FILE* file, std::span<const int32_t> numbers,
                                const char* title) const {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  for (int32_t number : numbers) {
    if (const TNode* node = FindByNumber(number)) {
      node->Print(file);
    } else {
      // A number with no node prints a line and the list continues.
      std::fprintf(file, "No old node <%d>\n", number);
    }
  }
}

void TGraph::PrintNodeList(std::FILE* file, std::span<TNode* const> nodes, const char* title) {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  for (const TNode* node : nodes) {
    if (node) node->Print(file);
  }
}

void TGraph::PrintNodesByIndex(std::FILE* file, std::span<TNode* const> nodes,
                               std::span<const int32_t> indices, const char* title) {
  if (!file) return;
  if (title) std::fprintf(file, "%s\n", title);
  const int m = static_cast<int>(nodes.size());
  for (int32_t index : indices) {
    // An index outside the list prints it together with the list size, and a null entry inside the
    // range is skipped.
    if (index >= 0 && index < m) {
      if (nodes[static_cast<size_t>(index)]) nodes[static_cast<size_t>(index)]->Print(file);
    } else {
      std::fprintf(file, "No node <%d> m=%d\n", index, m);
    }
  }
}

}  // namespace fleetplan
