/*
 * Imports hand-written text tables into a TProblem and checks the model it builds: parameters,
 * graph order, the layouts of station types, e-buses and node stations, charging times,
 * transformer links and the look-up functions. Each test writes its tables into a fresh TempDir,
 * builds a TProblem on that directory, then runs either the whole import through ImportOwnTables
 * or one step such as ImportParam, ImportStations or ImportBuses. The bus-limit test imports
 * stations before buses because each bus row names a station type. The random-type test seeds the
 * platform generator first, so every run draws the same types.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "city_fixture.h"
#include "common/table/station.h"
#include "fleetplan/problem/fleet_lookup.h"
#include "fleetplan/problem/problem.h"
#include "platform/random.h"
#include "common/text/sprintf.h"

using fleet_test::CityTables;
using fleet_test::ImportOwnTables;
using fleet_test::WriteCity;
using testing_support::TempDir;

namespace {

// Keeps the graph's own node order, so one vector comparison checks both the names and their
// order.
std::vector<std::string> ShortNames(const fleetplan::TGraph& graph) {
  std::vector<std::string> names;
  for (const auto& node : graph.Nodes()) names.push_back(node->GetShortName());
  return names;
}

// Every expected number here is that of the tables written by WriteCity; changing those tables
// means changing these values.
TEST(FleetImport, CityTablesGiveTheDefinedModel) {
  TempDir dir("fleet_city_model");
  WriteCity(dir);
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(ImportOwnTables(p), 0) << p.ErrorMessage();

  EXPECT_EQ(p.Params().m, 2);
  EXPECT_FLOAT_EQ(p.Params().ucc, 5000000);
  EXPECT_FLOAT_EQ(p.Params().dtp, 1);
  EXPECT_EQ(p.Params().form_ind, 1);

  // Graph: depots, terminals, ordinary stops, each in file order; numbers are positions.
  const fleetplan::TGraph& g = *p.Graph();
  // Two depots, two terminals and two stops give six nodes, grouped by kind in that order.
  EXPECT_EQ(ShortNames(g), (std::vector<std::string>{"D1", "D2", "T1", "T2", "S1", "S2"}));
  EXPECT_EQ(g.Depots(), 2);
  EXPECT_EQ(g.Terminals(), 2);
  EXPECT_EQ(g.Stops(), 2);
  // With the graph in file order, node numbers, nodeNumbers and nodePositions all reduce to the
  // identity mapping i to i.
  for (int i = 0; i < g.Count(); ++i) {
    EXPECT_EQ(g.Node(i)->GetNum(), i);
    EXPECT_EQ(p.Tables().nodeNumbers[i], i);
    EXPECT_EQ(p.Tables().nodePositions[i], i);
  }
  EXPECT_EQ(g.Node(0)->GetType(), fleetplan::kDepotNode);
  EXPECT_EQ(g.Node(3)->GetType(), fleetplan::kTerminalNode);
  EXPECT_EQ(g.Node(5)->GetType(), fleetplan::kOrdinaryStopNode);
  EXPECT_EQ(g.Node(5)->GetNodeStation()->GetShortName(), "NS1");
  EXPECT_TRUE(g.Node(1)->GetNodeStation()->IsDepot());
  EXPECT_FALSE(g.Node(2)->GetNodeStation()->IsDepot());
  // Without routes with old e-buses the node order is the graph order.
  EXPECT_EQ(p.NodeOrder(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(p.NodeOrderFirst(), 0);

  // Each station type's e-bus list, in increasing e-bus order.
  EXPECT_EQ(p.Stations()[0]->GetBuses(), (std::vector<int32_t>{0, 2}));  // DC: E12, EML
  EXPECT_EQ(p.Stations()[1]->GetBuses(), (std::vector<int32_t>{0, 1}));  // PG: E12, E18

  // E-bus types: station types and their positions, special marks, obligatory stops.
  const fleetplan::TBus& e12 = *p.Buses()[0];
  EXPECT_EQ(e12.GetStationTypes(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(e12.GetPositions(), (std::vector<int32_t>{0, 1}));
  EXPECT_FLOAT_EQ(e12.GetCapacity(), 80);
  ASSERT_EQ(e12.GetStopCount(), 2);
  EXPECT_EQ(e12.GetStops()[0]->GetShortName(), "T1");
  EXPECT_EQ(e12.GetStops()[1]->GetShortName(), "T2");
  // E18 lists only PG, so its position for DC is -1 and for PG is 0: a position is the index of a
  // station type in the bus's own list, -1 when the bus cannot use it.
  EXPECT_EQ(p.Buses()[1]->GetPositions(), (std::vector<int32_t>{-1, 0}));
  EXPECT_EQ(p.Buses()[1]->GetChosenStationType(), 1);  // one usable type: no draw
  EXPECT_EQ(p.Buses()[0]->GetSpecialMark(), 1);
  EXPECT_EQ(p.Buses()[2]->GetSpecialMark(), 2);
  // SpecialBuses(k) returns the indices of the e-bus types whose special mark is k.
  EXPECT_EQ(p.Tables().SpecialBuses(1), (std::vector<int32_t>{1}));
  EXPECT_EQ(p.Tables().SpecialBuses(2), (std::vector<int32_t>{2}));
  ASSERT_EQ(p.CBuses().size(), 2u);
  EXPECT_FLOAT_EQ(p.CBuses()[1]->GetCapacity(), 140.5f);

  // Node stations: types, positions, old counts, bounds, time layout.
  const fleetplan::TNodeStation& nd2 = *p.NodeStations()[1];
  EXPECT_EQ(nd2.GetStationTypes(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(nd2.GetUpperBounds(), (std::vector<int32_t>{3, 1}));
  // Times are laid out by the node's station types in order, one time per e-bus in that type's
  // list: DC gives E12 200 and EML 210, then PG gives E12 10 and E18 12.5.
  EXPECT_EQ(nd2.GetTimes(), (std::vector<float>{200, 210, 10, 12.5f}));
  EXPECT_FALSE(nd2.HasOld());
  const fleetplan::TNodeStation& ns1 = *p.NodeStations()[4];
  // NS1 lists PG before DC, so PG sits at index 0 and DC at index 1; its times are PG: E12 9, E18
  // 13, then DC: E12 230, EML 220.
  EXPECT_EQ(ns1.GetPositions(), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(ns1.GetTimes(), (std::vector<float>{9, 13, 230, 220}));
  const fleetplan::TNodeStation& nd1 = *p.NodeStations()[0];
  EXPECT_EQ(nd1.GetTotalOld(), 2);
  EXPECT_TRUE(nd1.HasOld());
  EXPECT_EQ(nd1.GetPositions(), (std::vector<int32_t>{0, -1}));

  // Charging times: E12 at PG 9 and at DC 230 at the market; EML only at DC.
  EXPECT_FLOAT_EQ(ns1.GetChargingTime(p.Tables(), 1, 0), 9);
  EXPECT_FLOAT_EQ(ns1.GetChargingTime(p.Tables(), 0, 0), 230);
  EXPECT_FLOAT_EQ(ns1.GetChargingTime(p.Tables(), 1, 2), 0);  // EML cannot use PG
  // The minimum is taken over the types the node allows for that bus: for E12 min(9, 230) = 9; for
  // EML only DC remains, giving 220.
  EXPECT_FLOAT_EQ(ns1.GetMinChargingTime(p.Tables(), 0), 9);
  EXPECT_FLOAT_EQ(ns1.GetMinChargingTime(p.Tables(), 2), 220);
  EXPECT_FLOAT_EQ(p.NodeStations()[2]->GetMinChargingTime(p.Tables(), 2), 0);  // NT1: PG only

  // Transformer links: every node station linked to m = 2 transformers, in transformer
  // order; the central depot has both connections already.
  const std::vector<std::vector<int32_t>> links = {{0, 1}, {0, 1}, {0, 2}, {1, 2}, {1, 2}};
  // Only the first node station starts with existing links, and each node's LinkWork has m = 2
  // entries.
  for (size_t i = 0; i < links.size(); ++i) {
    EXPECT_EQ(p.NodeStations()[i]->GetLinks(), links[i]) << i;
    EXPECT_EQ(p.NodeStations()[i]->GetExistingLinks(), i == 0 ? 2 : 0) << i;
    EXPECT_EQ(p.NodeStations()[i]->LinkWork().size(), 2u);
  }
  const fleetplan::TTransformer& tr2 = *p.Transformers()[1];
  EXPECT_FLOAT_EQ(tr2.GetConnectionCost(p.NodeStations()[0].get()), 0);
  EXPECT_FLOAT_EQ(tr2.GetConnectionCost(p.NodeStations()[4].get()), 900);
  EXPECT_FLOAT_EQ(tr2.GetConnectionCost(p.NodeStations()[2].get()), 0);  // not listed
  EXPECT_FLOAT_EQ(tr2.GetUsedPower(), 0);
  EXPECT_FLOAT_EQ(p.Transformers()[0]->GetUsedPower(), 400);

  // Depot times live in the depots' node stations.
  EXPECT_FLOAT_EQ(nd1.GetTimeInDepot(), 30);
  EXPECT_FLOAT_EQ(nd2.GetTimeInDepot(), 45.5f);

  // Look-ups.
  EXPECT_EQ(fleetplan::FindBusIndexByShortName(p.Tables(), "EML"), 2);
  EXPECT_EQ(fleetplan::FindBusIndexByShortName(p.Tables(), "E99"), -1);
  EXPECT_EQ(fleetplan::FindBusIndexByShortName(p.Tables(), ""), -1);
  EXPECT_EQ(fleetplan::FindBusIndexByName(p.Tables(), "MAN Lion"), 2);
  EXPECT_EQ(fleetplan::FindNodeStationByShortName(p.Tables(), "NT2"), p.NodeStations()[3].get());
  EXPECT_EQ(fleetplan::FindTransformerByName(p.Tables(), "TP South"), p.Transformers()[2].get());
  EXPECT_EQ(fleetplan::FindStationIndexByShortName(p.Tables(), "PG"), 1);
  EXPECT_EQ(fleetplan::FindBusByNumber(p.Tables(), 1), p.Buses()[1].get());
  EXPECT_EQ(fleetplan::FindNodeStationByNumber(p.Tables(), 7), nullptr);
  EXPECT_EQ(p.Graph()->FindByShortName("T2"), g.Node(3));
  EXPECT_EQ(p.Graph()->FindByName("Market 2"), g.Node(5));
}

// The TProblem is built with m = 7. That value survives when "probl.txt" is absent or a field
// fails to parse, while a short row sets only the fields it holds.
TEST(FleetImport, ParameterRows) {
  struct Case {
    const char* row;  // null: no "probl.txt"
    int code;
    int m;
    float uoc;
    int formInd;
  };
  const std::vector<Case> cases = {
      {nullptr, 0, 7, 0, 1},               // the settings' m, zero bounds
      {"2,1000,500,1", 0, 2, 500, 1},      // form_ind absent: 1
      {"2,1000,500,1,0", 0, 2, 500, 0},
      {"3,1000", 0, 3, 0, 1},              // short row keeps the rest
      {"2,1000,abc,1,0", -3, 7, 0, 1},
  };
  for (const Case& c : cases) {
    TempDir dir("fleet_param");
    if (c.row) dir.Write("probl.txt", std::string("// m,ucc,uoc,dtp,form_ind\n") + c.row + "\n");
    fleetplan::TProblem p(dir.str(), 7);
    std::string out;
    EXPECT_EQ(p.ImportParam(',', &out), c.code) << (c.row ? c.row : "none");
    EXPECT_EQ(p.Params().m, c.m) << (c.row ? c.row : "none");
    EXPECT_FLOAT_EQ(p.Params().uoc, c.uoc);
    EXPECT_EQ(p.Params().form_ind, c.formInd);
    if (c.code < 0) {
      EXPECT_EQ(out, "Invalid data for 3 item in <2,1000,abc,1,0> line 2 of file");
    }
  }
}

// Station and e-bus types are each capped at 256. At 257 the import fails with its own code and
// message.
TEST(FleetImport, TooManyTypesForTheBitSets) {
  {
    TempDir dir("fleet_many_stations");
    std::string stations;
    for (int i = 0; i < 257; ++i) stations += common::Sprintf("S%d,s%d,50,1,1\n", i, i);
    dir.Write("stations.txt", stations);
    fleetplan::TProblem p(dir.str());
    std::string out;
    EXPECT_EQ(p.ImportStations(',', &out), fleetplan::kTooManyStationTypes);
    EXPECT_EQ(out, "Number of charging stations=257 is more than 256");
  }
  {
    TempDir dir("fleet_many_buses");
    dir.Write("stations.txt", "Depot charger,DC,150,40000,2000\n");
    std::string buses;
    // Each bus row is followed by its station-type line, here DC alone.
    for (int i = 0; i < 257; ++i) buses += "Bus " + std::to_string(i) + ",B" + std::to_string(i) + ",80,1\nDC\n";
    dir.Write("buses.txt", buses);
    fleetplan::TProblem p(dir.str());
    std::string out;
    ASSERT_EQ(p.ImportStations(',', &out), 0);
    EXPECT_EQ(p.ImportBuses(',', &out), fleetplan::kTooManyBusTypes);
    EXPECT_EQ(out, "Number of e-buses=257 is more than 256");
    // A bus import that fails keeps no e-bus types.
    EXPECT_TRUE(p.Buses().empty());
  }
}

// AddRandomTypes appends drawn station types to a node. The node's first type keeps its old count;
// each added type gets old count 0 and the first type's bound. Times are rebuilt from the flat
// table, type t contributing times[offsets[t] + k] for its k-th e-bus.
TEST(FleetImport, RandomStationTypesOfMethod20) {
  TempDir dir("fleet_random_types");
  auto tables = CityTables();
  tables["stations.txt"] += "Slow charger,SL,22,5000,300\n";
  tables["buses.txt"] += "Midi,EMI,40,300000\nSL\n";
  WriteCity(dir, tables);
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(ImportOwnTables(p), 0) << p.ErrorMessage();
  // "ct_dop.txt" layout: DC (E12, EML), PG (E12, E18), SL (EMI) at offsets 0, 2, 4.
  const std::vector<float> times = {1, 2, 3, 4, 5};
  const std::vector<int32_t> offsets = {0, 2, 4};
  platform::Srand(20);
  fleetplan::TNodeStation& nt1 = *p.NodeStations()[2];  // PG only, old 1, bound 2
  nt1.AddRandomTypes(p.Tables(), times, offsets);
  const auto& types = nt1.GetStationTypes();
  // Only three types exist and a call adds at least one, so NT1 ends with two or three.
  ASSERT_GE(types.size(), 2u);
  ASSERT_LE(types.size(), 3u);
  EXPECT_EQ(types[0], 1);  // the node's own type stays first
  EXPECT_EQ(nt1.GetOldCounts()[0], 1);
  std::vector<float> expected;
  for (size_t i = 0; i < types.size(); ++i) {
    if (i > 0) {
      EXPECT_EQ(nt1.GetOldCounts()[i], 0);
      EXPECT_EQ(nt1.GetUpperBounds()[i], 2);  // the first type's bound
    }
    const int32_t t = types[i];
    for (int k = 0; k < p.Stations()[t]->GetBusCount(); ++k) expected.push_back(times[offsets[t] + k]);
    EXPECT_EQ(nt1.GetPositions()[t], static_cast<int32_t>(i));
  }
  EXPECT_EQ(nt1.GetTimes(), expected);
  // Each call adds at least one type; a node that allows every type stays as it is.
  nt1.AddRandomTypes(p.Tables(), times, offsets);
  nt1.AddRandomTypes(p.Tables(), times, offsets);
  ASSERT_EQ(nt1.GetStationTypeCount(), 3);
  const auto before = nt1.GetTimes();
  nt1.AddRandomTypes(p.Tables(), times, offsets);
  EXPECT_EQ(nt1.GetTimes(), before);
  EXPECT_EQ(nt1.GetStationTypeCount(), 3);
}

}  // namespace
