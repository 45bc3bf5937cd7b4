#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/sets/bit_set.h"
#include "platform/random.h"
#include "route_fixture.h"

using fleet_test::IndicatorCityTables;
using fleet_test::Matrix;
using fleet_test::RouteCityTables;
using fleet_test::RouteNamed;
using fleet_test::WriteTables;
using testing_support::TempDir;

namespace {

fleetplan::FleetSettings WithGenOld(int genOld, int onlyTerm = 0) {
  fleetplan::FleetSettings s;
  s.gen_old = genOld;
  s.only_term = static_cast<uint8_t>(onlyTerm);
  s.pr_ceil_rnd = 0.1f;
  return s;
}

TEST(RouteImport, CityRoutesGiveTheDefinedData) {
  TempDir dir("route_city_data");
  WriteTables(dir, RouteCityTables());
  fleetplan::TProblem p(dir.str(), 0, WithGenOld(1));
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  EXPECT_FALSE(dir.Exists("errors.out"));
  ASSERT_EQ(p.RouteCount(), 3);
  const auto& r1 = RouteNamed(p, "R1");
  const auto& r2 = RouteNamed(p, "R2");
  const auto& r3 = RouteNamed(p, "R3");

  // Stops, closing name dropped; distances and cycle length (all but the first distance).
  EXPECT_EQ(r1.GetStopCount(), 5);
  EXPECT_EQ(r1.GetStops()[2]->GetShortName(), "S1");
  EXPECT_FLOAT_EQ(r1.GetCycleLength(), 12);
  EXPECT_EQ(r3.GetStopCount(), 3);
  EXPECT_FLOAT_EQ(r3.GetCycleLength(), 30);
  EXPECT_EQ(p.Tables().largestStopCount, 5);
  EXPECT_EQ(p.Tables().routeWork.size(), 10u);

  // Passenger capacity of the conventional fleet and its order by capacity.
  EXPECT_EQ(r1.pas_r(), 4 * 85);
  EXPECT_EQ(r2.pas_r(), 2 * 140 + 3 * 85);
  EXPECT_EQ(r2.GetVehicleOrder(), (std::vector<int32_t>{1, 0}));  // D12 before D18
  EXPECT_FLOAT_EQ(r2.GetFirstVehicleCapacity(), 85);
  // The capacity of the first conventional type in that order, as each route stores it (R2
  // lists D18 first).
  for (const auto& [route, capacity] : {std::pair{&r1, 85.0f}, std::pair{&r2, 85.0f}, std::pair{&r3, 30.0f}}) {
    SCOPED_TRACE(route->GetShortName());
    EXPECT_EQ(p.FirstConvCapacity(*route), capacity);
    EXPECT_EQ(route->GetFirstVehicleCapacity(), capacity);
  }
  EXPECT_EQ(r3.pas_r(), 300);

  // Old e-buses of R2: totals, and where they charge today.
  EXPECT_TRUE(r2.HasOld());
  EXPECT_EQ(r2.nv_r_o(), 2);
  EXPECT_FLOAT_EQ(r2.dr_o(), 50);
  EXPECT_FLOAT_EQ(r2.nvt_o(), 2.0f / 50.0f);
  EXPECT_EQ(r2.GetOldStationRow(0)[0], 0);  // DC at the depot
  EXPECT_EQ(r2.GetOldStationRow(0)[1], 1);  // PG at T2
  EXPECT_EQ(r2.GetOldStationRow(0)[2], -1);
  EXPECT_FALSE(r1.HasOld());

  // Route order with gen_old: the route with old e-buses first.
  EXPECT_EQ(p.RoutesWithOld(), 1);
  EXPECT_EQ(p.RouteOrder(), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(p.Tables().routePositions, (std::vector<int32_t>{0, 1, 2}));

  // Incidence: graph order D1 D2 T1 T2 S1 S2.
  const std::string incidence(p.Incidence().begin(), p.Incidence().end());
  EXPECT_EQ(incidence, "101111" "011110" "101100");

  // FormOld: the nodes where old e-buses charge (D2, T2) first.
  EXPECT_EQ(p.NodeOrder(), (std::vector<int32_t>{1, 3, 0, 2, 4, 5}));
  EXPECT_EQ(p.NodeOrderFirst(), 2);

  // Drive indicators computed from the distances. R3, E12 (reach 25 over 5, 10, 20):
  // depot -> T1 and back, T2 -> depot round the cycle, T1 <-> T2.
  EXPECT_EQ(Matrix(r3, 0), "010" "101" "110");
  EXPECT_EQ(Matrix(r2, 0), "0110" "1010" "1001" "0110");
  EXPECT_EQ(r2.feas_rb(), (std::vector<int32_t>{1, 1}));
  // Special types (E18 type 1, EML type 2) run every route where they are eligible.
  EXPECT_EQ(Matrix(r1, 1), std::string(25, '1'));
  EXPECT_EQ(Matrix(r2, 1), std::string(16, '1'));
  EXPECT_EQ(r1.GetFeasibleCount(), 2);

  // The validity test (typ_calc 0): min = ceil((1/ut_r - nvt_o) * (charging + d_rb)),
  // max = ceil(pas_r / capacity).
  int status = 0;
  struct Expect {
    const char* route;
    bool valid;
    std::vector<int32_t> min, max, list;
  };
  const std::vector<Expect> expected = {
      {"R1", true, {4, 5}, {5, 3}, {0}},     // E12: (9 + 50) / 15; E18: (13 + 55) / 15
      {"R2", true, {3, 16}, {7, 7}, {0}},    // E12: 0.06 * (9 + 40); EML: 0.06 * (220 + 45)
      {"R3", true, {1, 1}, {4, 4}, {0, 1}},  // E12: (11 + 70) / 100; EML: 60 / 100
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.route);
    auto& route = *fleetplan::FindRouteByShortName(p.Tables(), e.route);
    EXPECT_EQ(route.IsValidData(p.Tables(), status), e.valid);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(route.min_nv_rb(), e.min);
    EXPECT_EQ(route.max_nv_rb(), e.max);
    EXPECT_EQ(route.GetValidList(), e.list);
  }
}

TEST(RouteImport, RouteOrderWithoutGenOldAndChargingChainUnderOnlyTerm) {
  TempDir dir("route_city_only_term");
  WriteTables(dir, RouteCityTables());
  fleetplan::TProblem p(dir.str(), 0, WithGenOld(0, 1));
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  EXPECT_EQ(p.RouteOrder(), (std::vector<int32_t>{0, 1, 2}));
  // Only terminals and the depot charge: S1 drops out of R2's chain and T2 cannot reach T1.
  EXPECT_EQ(RouteNamed(p, "R2").feas_rb(), (std::vector<int32_t>{0, 1}));
}

TEST(RouteImport, ReadDriveIndicators) {
  TempDir dir("route_city_eroutes");
  WriteTables(dir, IndicatorCityTables());
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  EXPECT_EQ(p.Params().form_ind, 0);
  const auto& r2 = RouteNamed(p, "R2");
  EXPECT_EQ(Matrix(r2, 0), "0110" "1010" "1001" "0110");
  EXPECT_EQ(Matrix(r2, 1), std::string(16, '1'));  // EML is special
  EXPECT_TRUE(r2.IsValid());
  EXPECT_EQ(r2.feas_rb(), (std::vector<int32_t>{1, 1}));
  EXPECT_TRUE(r2.l_r().empty());
  EXPECT_EQ(Matrix(RouteNamed(p, "R3"), 0), "010" "101" "110");
}

TEST(RouteImport, ChargingChainCodes) {
  TempDir dir("route_chain_codes");
  WriteTables(dir, RouteCityTables());
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  // R2: D2 T2 S1 T1, every stop charges E12; R3 starts at D1, which has no pantograph.
  const auto& r2 = RouteNamed(p, "R2");
  const auto& r3 = RouteNamed(p, "R3");
  const fleetplan::TBus& e12 = *p.Buses()[0];
  const fleetplan::TBus& e18 = *p.Buses()[1];
  const fleetplan::TBus& eml = *p.Buses()[2];
  // The all-'1' matrix with the listed entries '0'.
  auto with = [](std::vector<std::pair<int, int>> zeros) {
    std::string m(16, '1');
    for (auto [j, k] : zeros) m[static_cast<size_t>(j * 4 + k)] = '0';
    return m;
  };
  struct Case {
    const char* what;
    const fleetplan::TRoute* route;
    const fleetplan::TBus* bus;
    std::string matrix;
    bool onlyTerm;
    int code;
  };
  const std::vector<Case> cases = {
      {"chain closes", &r2, &e12, with({}), false, 0},
      {"depot to first charging stop", &r2, &e12, with({{0, 1}}), false, -2},
      {"first charging stop to depot", &r2, &e12, with({{1, 0}}), false, -2},
      {"stop 1 to stop 2", &r2, &e12, with({{1, 2}}), false, -103},
      {"stop 2 to stop 3", &r2, &e12, with({{2, 3}}), false, -203},
      {"last stop back to the first", &r2, &e12, with({{3, 1}}), false, -4},
      {"closing test replaces the scan's code", &r2, &e12, with({{1, 2}, {1, 1}}), false, -4},
      {"only terminals charge", &r2, &e12, with({{1, 3}}), true, -103},
      {"only the depot charges", &r2, &eml, with({}), true, -2},
      {"depot cannot charge", &r3, &e18, std::string(9, '1'), false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fleetplan::CheckChargingChain(c.route->GetStops(), *c.bus, p.StationCount(), c.matrix,
                                            c.route->GetStopCount(), c.onlyTerm),
              c.code)
        << c.what;
  }
}

TEST(RouteImport, ConventionalVehiclesAndDepartureOrder) {
  TempDir dir("route_departures");
  WriteTables(dir, RouteCityTables());
  fleetplan::TProblem p(dir.str(), 0, WithGenOld(0));
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  auto& r3 = *fleetplan::FindRouteByShortName(p.Tables(), "R3");  // 10 minibuses of 30 seats: 300 passengers

  r3.SetOperatedVehicles(150, p.Tables());  // half the passengers left: 5 minibuses
  EXPECT_EQ(r3.nvcn_rb(), (std::vector<int32_t>{5}));
  r3.SetOperatedVehicles(0, p.Tables());
  EXPECT_EQ(r3.nvcn_rb(), (std::vector<int32_t>{0}));
  r3.SetOperatedVehicles(270, p.Tables());  // 30 passengers left: one minibus
  EXPECT_EQ(r3.nvcn_rb(), (std::vector<int32_t>{1}));

  // Two new E12 (2.7 counts as 2) and the minibus: E12, M30, E12.
  const std::string path = dir.File("order.out");
  {
    auto file = platform::OpenFile(path, "w");
    const float counts[] = {2.7f, 5.0f};
    const int32_t types[] = {0, 1};  // E18 is not eligible on R3: ignored
    EXPECT_TRUE(r3.OrderDepartures(file.get(), p.Tables(), counts, types, false));
    EXPECT_TRUE(r3.OrderDepartures(file.get(), p.Tables(), counts, types, true));
  }
  EXPECT_EQ(dir.Read("order.out"),
            "\nThe order of depatures\nE12,M30,E12\n"
            "\"t\": [\n\"E12\",\"M30\",\"E12\"]\n");
  // Nothing to order.
  r3.SetOperatedVehicles(0, p.Tables());
  EXPECT_FALSE(r3.OrderDepartures(nullptr, p.Tables(), {}, {}, false));
}

// A route asked for one departure order after another (the reports of several plans, a
// slot assignment between them) gives each time the order that a route never asked before
// gives for the same request.
TEST(RouteImport, EachDepartureOrderFollowsItsOwnRequest) {
  TempDir dir("route_departure_requests");
  WriteTables(dir, RouteCityTables());
  struct Request {
    std::vector<float> counts;
    std::vector<int32_t> types;
    float served;      // the passengers carried by the new e-buses
    bool assignFirst;  // slots assigned by hand before the request
  };
  const std::vector<Request> requests = {
      {{2.7f, 5.0f}, {0, 1}, 270, false},  // E12, M30, E12
      {{4.0f}, {0}, 270, false},
      {{2.7f, 5.0f}, {0, 1}, 150, false},  // the same e-buses, more minibuses
      {{2.7f, 5.0f}, {0, 1}, 270, false},
      {{2.7f, 5.0f}, {0, 1}, 270, true},  // the same request once the slots were assigned
      {{0.0f}, {0}, 300, false},          // nothing departs
      {{2.7f, 5.0f}, {0, 1}, 270, false},
  };
  auto order = [](fleetplan::TProblem& p, const Request& q) {
    auto& route = *fleetplan::FindRouteByShortName(p.Tables(), "R3");
    route.SetOperatedVehicles(q.served, p.Tables());
    if (q.assignFirst) {
      const int counts[] = {1, 1};
      EXPECT_TRUE(route.AssignSlots(0.5f, counts));
    }
    std::string text;
    if (!route.OrderDepartures(nullptr, p.Tables(), q.counts, q.types, false)) return std::string("(none)");
    if (!route.DepartureOrderText(text, p.Tables(), false)) return std::string("(unnamed)");
    return text;
  };
  fleetplan::TProblem asked(dir.str(), 0, WithGenOld(0));
  ASSERT_EQ(asked.Import(','), 0) << asked.ErrorMessage();
  EXPECT_EQ(order(asked, requests[0]), "E12,M30,E12");
  for (size_t i = 1; i < requests.size(); ++i) {
    fleetplan::TProblem fresh(dir.str(), 0, WithGenOld(0));
    ASSERT_EQ(fresh.Import(','), 0) << fresh.ErrorMessage();
    EXPECT_EQ(order(asked, requests[i]), order(fresh, requests[i])) << "request " << i;
  }
}

TEST(RouteImport, Printers) {
  TempDir dir("route_printers");
  WriteTables(dir, RouteCityTables());
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  const auto& r2 = RouteNamed(p, "R2");
  const std::string path = dir.File("print.out");
  {
    auto file = platform::OpenFile(path, "w");
    r2.PrintStops(file.get(), false);
    r2.PrintStopNumbers(file.get());
    r2.PrintBuses(p.Tables(), file.get());
    r2.PrintOldBuses(p.Tables(), file.get());
    r2.PrintVehicles(p.Tables(), file.get());
    r2.PrintConventional(file.get(), p.Tables(), true);
    p.PrintRoutesInfo(file.get(), false);
  }
  EXPECT_EQ(dir.Read("print.out"),
            "Stops: <D2(ND2)> <T2(NT2)> <S1(NS1)> <T1(NT1)> <T2(NT2)>\n"
            "Stops: <1(1)> <3(3)> <4(4)> <2(2)> <3(3)>\n"
            "E-Buses: E12 EML \n"
            "Old E-Buses:\n2 E12\n"
            "Vehicles: D18 D12 \n"
            "Conventional vehicles:\n"
            "2 <Diesel 18m> with total passenger capacity=280\n"
            "3 <Diesel 12m> with total passenger capacity=255\n"
            "\nnum=0 name=<Line 1> n_b=2 n_cb=1\n"
            "\nnum=1 name=<Line 2> n_b=2 n_cb=2\n"
            "\nnum=2 name=<Line 3> n_b=2 n_cb=1\n");
}

TEST(RouteImport, RandomBusSets) {
  TempDir dir("route_random");
  WriteTables(dir, RouteCityTables());
  fleetplan::TProblem p(dir.str());
  ASSERT_EQ(p.Import(','), 0) << p.ErrorMessage();
  auto& r1 = *fleetplan::FindRouteByShortName(p.Tables(), "R1");
  const float distances[] = {100, 200, 300};
  const float costs[] = {1, 2, 3};
  platform::Srand(7);
  for (int draw = 0; draw < 20; ++draw) {
    common::TableReadContext context(p);
    ASSERT_EQ(r1.RandomizeBuses(context, p.Tables(), distances, costs), 0);
    std::vector<int32_t> seen(3, 0);
    for (int i = 0; i < r1.GetBusCount(); ++i) {
      const int32_t bus = r1.B_r()[static_cast<size_t>(i)];
      ASSERT_TRUE(bus >= 0 && bus < 3);
      EXPECT_EQ(seen[static_cast<size_t>(bus)]++, 0) << "drawn twice";
      EXPECT_FLOAT_EQ(r1.d_rb()[static_cast<size_t>(i)], 50);  // the first type's duration
      EXPECT_FLOAT_EQ(r1.dm_rb()[static_cast<size_t>(i)], distances[bus]);
      EXPECT_FLOAT_EQ(r1.ce_rb()[static_cast<size_t>(i)], costs[bus]);
      EXPECT_TRUE(r1.IsBusValid(bus));
    }
    EXPECT_EQ(r1.nv_r_o(), 0);
    EXPECT_EQ(r1.pas_r(), 340);
  }
}

}  // namespace

TEST(RouteImport, AddValuesToSet) {
  // Values outside the set's range leave it unchanged and do not stop the others; a missing
  // set or array is told apart by its code.
  const std::vector<int32_t> values = {3, 12, -1, 4, 3};
  struct Case {
    bool withSet, withArray;
    int count, result;
    std::vector<int> members;
  };
  const std::vector<Case> cases = {
      {true, true, 5, 0, {3, 4}},
      {true, true, 2, 0, {3}},
      {true, true, 0, 0, {}},
      {false, true, 5, -1, {}},
      {true, false, 5, -2, {}},
      {false, false, 5, -1, {}},
  };
  for (const Case& c : cases) {
    common::TMyBitSet set(10);
    const int rc = fleetplan::AddValuesToSet(c.withSet ? &set : nullptr, c.withArray ? values.data() : nullptr, c.count);
    EXPECT_EQ(rc, c.result) << c.withSet << c.withArray << c.count;
    EXPECT_EQ(set.ToArray(), c.members) << c.withSet << c.withArray << c.count;
  }
}
