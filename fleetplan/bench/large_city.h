#pragma once
// A generated large city for the fleet benchmarks: 300 routes of 40 stops,
// 3,000 nodes, 1,000 node stations, 100 transformers, 10 e-bus types, written
// as text tables.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/text/sprintf.h"
#include "platform/files.h"

namespace fleet_bench {

using common::AppendSprintf;

inline constexpr int kDepots = 10;
inline constexpr int kTerminals = 290;
inline constexpr int kStops = 2700;  // 3,000 nodes in all
inline constexpr int kNodeStations = 1000;
inline constexpr int kTransformers = 100;
inline constexpr int kStationTypes = 4;
inline constexpr int kBusTypes = 10;
inline constexpr int kRoutes = 300;
inline constexpr int kRouteStops = 40;

inline const char* const kTextTables[] = {
    "probl.txt",         "stations.txt", "buses.txt",  "cbuses.txt", "nodes_st.txt",
    "nodes_ch_time.txt", "graph.txt",    "transf.txt", "routes.txt", "tdepots.txt"};

inline void Write(const std::filesystem::path& dir, const char* name, const std::string& text) {
  auto file = platform::OpenFile((dir / name).string(), "w");
  std::fwrite(text.data(), 1, text.size(), file.get());
}

// Station type 0 is the depot charger; 1 to 3 are pantographs. Every e-bus type charges at
// the depot and at two of the three pantograph types; a node station at a depot has the
// depot charger, any other node station two pantograph types. Two of three always share
// one, so every e-bus type can charge at every stop.
inline constexpr int kDepotCharger = 0;

// The pantograph type that node station or e-bus type `index` lacks.
inline int MissingPantograph(int index) { return 1 + index % 3; }

inline bool BusUses(int bus, int type) { return type == kDepotCharger || type != MissingPantograph(bus); }

// The depots' node stations are spread over the city (every 100th), so that the
// transformers near them share their load.
inline constexpr int kDepotSpacing = kNodeStations / kDepots;
inline bool IsDepotStation(int j) { return j % kDepotSpacing == 0; }

inline std::vector<int> NodeTypes(int j) {
  if (IsDepotStation(j)) return {kDepotCharger};
  std::vector<int> types;
  for (int type = 1; type < kStationTypes; ++type) {
    if (type != MissingPantograph(j)) types.push_back(type);
  }
  return types;
}

// Node station of graph node i (depots first, then terminals, then ordinary stops): the
// other nodes fill the node stations between the depots' ones.
inline int NodeStationOf(int node) {
  if (node < kDepots) return node * kDepotSpacing;
  const int k = node % (kNodeStations - kDepots);
  return k + k / (kDepotSpacing - 1) + 1;
}

inline std::string NodeName(int node) {
  if (node < kDepots) return common::Sprintf("D%d", node);
  if (node < kDepots + kTerminals) return common::Sprintf("T%d", node - kDepots);
  return common::Sprintf("S%d", node - kDepots - kTerminals);
}

inline void GenerateCity(const std::filesystem::path& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Write(dir, "probl.txt", "//1 row - m,ucc,uoc,dtp,form_ind\n2,1500000000,150000000,10,1\n");

  std::string text = "// Format of rows\n";
  AppendSprintf(text, "Depot plug-in charger 150 kW,C%d,150,60000,3000\n", kDepotCharger);
  for (int s = 1; s < kStationTypes; ++s)
    AppendSprintf(text, "Pantograph charger %d kW,C%d,%d,%d,%d\n", 150 + 150 * s, s, 150 + 150 * s,
                  200000 + 60000 * s, 8000 + 2000 * s);
  Write(dir, "stations.txt", text);

  text = "//Format of file 2 lines for each e-bus\n";
  for (int b = 0; b < kBusTypes; ++b) {
    AppendSprintf(text, "E-bus model %d,E%d,%d,%d\n", b, b, 60 + 4 * b, 400000 + 40000 * b);
    for (int type = 0, n = 0; type < kStationTypes; ++type) {
      if (BusUses(b, type)) AppendSprintf(text, "%sC%d", n++ ? "," : "", type);
    }
    text += '\n';
  }
  Write(dir, "buses.txt", text);
  Write(dir, "cbuses.txt",
        "//Full name,Short name,Capacity\nDiesel 12 m,D12,95\nDiesel 18 "
        "m,D18,150\n");

  std::string nodes = "//format of data 4 rows for each node\n";
  std::string times = "// 1 row\n";
  for (int j = 0; j < kNodeStations; ++j) {
    const std::vector<int> types = NodeTypes(j);
    AppendSprintf(nodes, "Node station %d,NS%d\n", j, j);
    AppendSprintf(times, "NS%d\n", j);
    for (size_t k = 0; k < types.size(); ++k) AppendSprintf(nodes, "%sC%d", k ? "," : "", types[k]);
    // Room for the chargers of every route that stops there.
    nodes += IsDepotStation(j) ? "\n0\n20\n" : "\n0,0\n8,8\n";
    for (int type : types) {
      bool first = true;
      for (int b = 0; b < kBusTypes; ++b) {
        if (!BusUses(b, type)) continue;
        const double minutes = type == kDepotCharger ? 10.0 + b % 3 : 5.0 + b % 4 + type * 0.5;
        AppendSprintf(times, "%s%g", first ? "" : ",", minutes);
        first = false;
      }
      times += '\n';
    }
  }
  Write(dir, "nodes_st.txt", nodes);
  Write(dir, "nodes_ch_time.txt", times);

  text = "// each row - stop\n";
  const int nodeCount = kDepots + kTerminals + kStops;
  for (int i = 0; i < nodeCount; ++i) {
    const int type = i < kDepots ? 1 : i < kDepots + kTerminals ? 2 : 3;
    AppendSprintf(text, "Node %d of the city,%s,NS%d,%d\n", i, NodeName(i).c_str(),
                  NodeStationOf(i), type);
  }
  Write(dir, "graph.txt", text);

  // Transformer t feeds node stations 10t .. 10t + 19 (mod 1000): two links
  // each, with power for the chargers of all of them.
  text = "//transf.txt data for transformers\n";
  const int perTransformer = 2 * kNodeStations / kTransformers;
  for (int t = 0; t < kTransformers; ++t) {
    AppendSprintf(text, "Substation %d,TR%d,%d,%d,%d\n", t, t, 10000, 95000, t == 0 ? 600 : 0);
    std::string costs;
    for (int k = 0; k < perTransformer; ++k) {
      const int j = (t * kNodeStations / kTransformers + k) % kNodeStations;
      AppendSprintf(text, "%sNS%d", k ? "," : "", j);
      AppendSprintf(costs, "%s%d", k ? "," : "", 10000 + 137 * ((t + k) % 50));
    }
    text += '\n' + costs + '\n';
  }
  Write(dir, "transf.txt", text);

  text = "//each route - 12 rows\n";
  for (int r = 0; r < kRoutes; ++r) {
    // Required intervals of 20 to 24 minutes: the conventional fleet runs every 12 to 13.
    AppendSprintf(text, "Line %d,R%d,1,%d\n", r, r, 20 + r % 5);
    // Depot, terminal 1, stops, terminal 2, stops; terminal 1 again closes the
    // cycle.
    const std::string t1 = NodeName(kDepots + (2 * r) % kTerminals);
    const std::string t2 = NodeName(kDepots + (2 * r + 1) % kTerminals);
    text += NodeName(r % kDepots) + "," + t1;
    for (int k = 2; k < kRouteStops; ++k) {
      if (k == kRouteStops / 2)
        text += "," + t2;
      else
        text += common::Sprintf(",%s", NodeName(kDepots + kTerminals + (r * 9 + k) % kStops).c_str());
    }
    text += "," + t1 + "\n";
    for (int k = 0; k < kRouteStops; ++k)
      AppendSprintf(text, "%s%g", k ? "," : "", 0.5 + (r + k) % 7 * 0.25);
    // Two eligible e-bus types, so a candidate serves each route with one or two.
    AppendSprintf(text, "\nE%d,E%d\n0,0\n300,300\n", r % kBusTypes, (r + 5) % kBusTypes);
    AppendSprintf(text, "45000,47000\n%d,%d\n%d,%d\n", 70 + r % 20, 72 + r % 20, 80 + r % 20, 82 + r % 20);
    text += r % 2 ? "D12,D18\n4,2\n75,77\n" : "D12\n6\n75\n";
  }
  Write(dir, "routes.txt", text);

  text = "//each record - 1 row\n";
  for (int d = 0; d < kDepots; ++d) AppendSprintf(text, "D%d,%d\n", d, 420 + 10 * d);
  Write(dir, "tdepots.txt", text);
}

}  // namespace fleet_bench
