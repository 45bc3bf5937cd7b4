/*
 * Describes every input table of the problem once: text and JSON file names, rows per record,
 * header lines, JSON object and key names, typed fields, required flags and a cannot-write code.
 * Tables whose rows per record vary also get a numbered array. The descriptors are built on first
 * use into a function-local static and looked up by Table value. The routes table has a second
 * layout for form_ind 0. ScalarTypesOf caches one string per descriptor, and AllTables gathers a
 * full set for one form_ind.
 */
#include "fleetplan/tables/table_descriptors.h"

#include "common/sets/bit_set.h"
#include "common/table/station.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/model/route.h"
#include "fleetplan/model/transformer.h"

namespace fleetplan {
namespace {

// The first header line lists the five values in the order of kProblFields. ImportParam fills m,
// ucc, uoc, dtp and form_ind in that same order.
constexpr std::string_view kProblHeader[] = {
    "//1 row - m,ucc,uoc,dtp,form_ind",
    "//m - number of links to transformers,ucc - upper bound on capital cost,",
    "//uoc - upper bound on operating cost,dtp - Decision Time Period",
    "//form_ind=1, if eligible drive indicators are calculated",
    "//form_ind=0, if eligible drive indicators are imported from separate file",
};
// Each e-bus takes two rows, so buses.txt is described with 2 rows per record.
constexpr std::string_view kBusesHeader[] = {
    "//Format of file 2 lines for each e-bus",
    "// format of 1 row",
    "// Full name,Short name,Passenger capacity,Capital cost",
    "// format of 2 row",
    "// Short name of 1 charging station,...,Short name of n charging station",
};
constexpr std::string_view kCBusesHeader[] = {"//Full name,Short name,Capacity"};
// Each node takes four rows: one with the names and the count n, then three lists of n values.
// This matches the 4 rows per record in Make and the three fields marked true in kNodesStFields.
constexpr std::string_view kNodesStHeader[] = {
    "//format of data 4 rows for each node",
    "// 1 row",
    "//Full name,short name,number of types of charging stations(n)",
    "//2 row",
    "// short name of charging station 1,...,short name of charging station n",
    "//3 row",
    "//number of old charging station 1,...,number of old charging station n",
    "//4 row",
    "//upper bound on number of all charging station 1,...,upper bound on number of all "
    "charging station n",
};
constexpr std::string_view kGraphHeader[] = {
    "// each row - stop",
    "//full name,short name,type=1,2,3",
    "//1 - depot,2 - terminal,3 - ordinary stop",
};
constexpr std::string_view kTransfHeader[] = {
    "//transf.txt data for transformers",
    "//each transformer - 3 rows",
    "//1 row -",
    "//Full name,short name,transformer power,capital cost,used power",
    "//2 row -",
    "//short name of connected (possible) node 1 with charging station,...short name of "
    "connected (possible) node n with charging station",
    "//3 row -",
    "//cost of connection with node 1,...cost of connection with node n",
    "//cost = 0 if connection exists",
};
// Each route takes twelve rows. The first row gives the four unmarked fields of kRoutesFields, and
// each of the eleven following rows matches one of its eleven fields marked true, in order from
// s_r to doc_rb.
constexpr std::string_view kRoutesHeader[] = {
    "//each route - 12 rows",
    "//1 row -",
    "//Full name,short name,preference coeeficient,upper bound on integral traffic length,",
    "//2 row - sequence of nodes with possible charging station",
    "//short name of depot,short name of terminal 1,short names of intermediate stops,short "
    "name of terminal 2,short names of intermediate stops,short name of terminal 1",
    "//3 row -",
    "//distances between stops",
    "//4 row - short names of e-buses,eligible for the route",
    "//short name of e-bus 1,...short name of e-bus n",
    "//5 row - numbers of old e-buses,eligible for the route",
    "//number of old e-bus 1,...number of old e-bus n",
    "//6 row - maximal distance of e-buses,eligible for the route, without recharging",
    "//distance of e-bus 1,...distance of e-bus n",
    "//7 row - operating costs of e-buses,eligible for the route",
    "//operating cost of e-bus 1,...operating cost of e-bus n",
    "//8 row - durations of any single cycle of  e-buses,eligible for the route, without the "
    "charging time",
    "//duration of e-bus 1,...duration of e-bus n",
    "//9 row - durations of any single cycle of old  e-buses,eligible for the route, including "
    "the charging time",
    "//duration of e-bus 1,...duration of e-bus n",
    "//10 row - short names of conventional buses,serving the route",
    "//short name of bus 1,...short name of bus n",
    "//11 row - numbers of conventional buses,serving the route",
    "//number of vehicles 1,...number of vehicles n",
    "//12 row - durations of any single cycle of conventional vehicles",
    "//duration of vehicle 1,...,duration of vehicle n",
};
// The form_ind 0 layout drops the distances row and the maximal-distance row, leaving 10 rows.
// kRoutesIFields drops l_r and dm_rb to match.
constexpr std::string_view kRoutesIHeader[] = {
    "//each route - 10 rows",
    "//1 row -",
    "//Full name,short name,preference coeeficient,upper bound on integral traffic length,",
    "//2 row - sequence of nodes with possible charging station",
    "//short name of depot,short name of terminal 1,short names of intermediate stops,short "
    "name of terminal 2,short names of intermediate stops,short name of terminal 1",
    "//3 row - short names of e-buses,eligible for the route",
    "//short name of e-bus 1,...short name of e-bus n",
    "//4 row - numbers of old e-buses,eligible for the route",
    "//number of old e-bus 1,...number of old e-bus n",
    "//5 row - operating costs of e-buses,eligible for the route",
    "//operating cost of e-bus 1,...operating cost of e-bus n",
    "//6 row - durations of any single cycle of  e-buses,eligible for the route, without the "
    "charging time",
    "//duration of e-bus 1,...duration of e-bus n",
    "//7 row - durations of any single cycle of old  e-buses,eligible for the route, including "
    "the charging time",
    "//duration of e-bus 1,...duration of e-bus n",
    "//8 row - short names of conventional buses,serving the route",
    "//short name of bus 1,...short name of bus n",
    "//9 row - numbers of conventional buses,serving the route",
    "//number of vehicles 1,...number of vehicles n",
    "//10 row - durations of any single cycle of conventional vehicles",
    "//duration of vehicle 1,...,duration of vehicle n",
};
constexpr std::string_view kNodesNmHeader[] = {
    "//each record - 2 rows",
    "//1 row -",
    "//short name of e-bus",
    "//2 row -",
    "//short name of with charging station,...short name of node n with charging station",
};
// A record is a name row followed by one row per eligible charging station, so its row count
// varies. Make therefore gives it 0 rows per record and the numbered ct_pb_ arrays.
constexpr std::string_view kNodesChTimeHeader[] = {
    "// 1 row",
    "//short name",
    "//next rows",
    "// each row - for each eligible charging station charging time for each eligible e-bus",
    "//charging time of e-bus 1,...charging time of e-bus n",
};
constexpr std::string_view kCRoutesHeader[] = {
    "//each record - 2 rows",
    "//1 row -",
    "//short name of route",
    "//2 row -",
    "//short name of charging station 1,...short name of charging station n",
};
constexpr std::string_view kTDepotsHeader[] = {
    "//each record - 1 row",
    "//short name of node depot,...time in depot",
};
constexpr std::string_view kBuses1Header[] = {
    "// Short name of 1 e-bus of special type 1,...,Short name of n e-bus of special type 1",
};
constexpr std::string_view kBuses2Header[] = {
    "// Short name of 1 e-bus of special type 2,...,Short name of n e-bus of special type 2",
};
// One row per repeated route, holding its short name and the number of cycles; ImportRoutesCycles
// reads these rows.
constexpr std::string_view kKRoutesHeader[] = {
    "//each record - 1 row",
    "//1 row -",
    "//short name of route, number of cycles",
};
// Like the charging times, a record is a name row followed by a varying number of indicator rows.
// Make therefore gives it 0 rows per record and the numbered e_rb_ arrays.
constexpr std::string_view kERoutesHeader[] = {
    "// 1 row",
    "//short name",
    "//next rows",
    "// each row - for each eligible eligible e-bus",
    "//eligible drive indicators",
};

using common::TableDescriptor;
using common::TableField;

// Each field is a name and a type letter: 'i', 'f' and 's' in these lists, while the numbered
// e_rb_ arrays use 'c'. A third value of true marks the fields that the headers show as list rows.
constexpr TableField kProblFields[] = {{"m", 'i'}, {"ucc", 'f'}, {"uoc", 'f'}, {"dtp", 'f'}, {"form_ind", 'i'}};
constexpr TableField kBusesFields[] = {
    {"fn_b", 's'}, {"sn_b", 's'}, {"cap_b", 'f'}, {"cv_cap_b", 'f'}, {"C_b", 's', true}};
constexpr TableField kCBusesFields[] = {{"fn_b", 's'}, {"sn_b", 's'}, {"cap_b", 'f'}};
constexpr TableField kNodesStFields[] = {
    {"fn_p", 's'}, {"sn_p", 's'}, {"C_p", 's', true}, {"nc_pc", 'i', true}, {"uc_pc", 'i', true}};
constexpr TableField kGraphFields[] = {{"fn_j", 's'}, {"sn_j", 's'}, {"sn_j_p", 's'}, {"type_j", 'i'}};
constexpr TableField kTransfFields[] = {{"fn_q", 's'}, {"sn_q", 's'}, {"o_q", 'f'}, {"cb_q", 'f'},
                                        {"oo_q", 'f'}, {"sn_qp", 's', true}, {"cl_qp", 'f', true}};
constexpr TableField kRoutesFields[] = {
    {"fn_r", 's'},          {"sn_r", 's'},          {"w_r", 'f'},           {"ut_r", 'f'},
    {"s_r", 's', true},     {"l_r", 'f', true},     {"B_r", 's', true},     {"nbo_rb", 'i', true},
    {"dm_rb", 'f', true},   {"ce_rb", 'f', true},   {"d_rb", 'f', true},    {"do_rb", 'f', true},
    {"VC_r", 's', true},    {"nvc_rb", 'i', true},  {"doc_rb", 'f', true}};
constexpr TableField kRoutesIFields[] = {
    {"fn_r", 's'},        {"sn_r", 's'},          {"w_r", 'f'},         {"ut_r", 'f'},
    {"s_r", 's', true},   {"B_r", 's', true},     {"nbo_rb", 'i', true}, {"ce_rb", 'f', true},
    {"d_rb", 'f', true},  {"do_rb", 'f', true},   {"VC_r", 's', true},  {"nvc_rb", 'i', true},
    {"doc_rb", 'f', true}};
constexpr TableField kNodesNmFields[] = {{"sn_b", 's'}, {"NM_b", 's', true}};
// The name is the only fixed field; the times per e-bus come from the numbered ct_pb_ arrays.
constexpr TableField kNodesChTimeFields[] = {{"sn_p", 's'}};
// A route with one type of old e-buses writes "c_r", with several "c_r_1", "c_r_2", ...
constexpr TableField kCRoutesFields[] = {{"sn_r", 's'}, {"c_r", 's', true, false}};
constexpr TableField kTDepotsFields[] = {{"sn_j", 's'}, {"t_depot_j", 'f'}};
constexpr TableField kBusesTypeFields[] = {{"sn_b", 's', true}};
constexpr TableField kKRoutesFields[] = {{"sn_r", 's'}, {"nc_r", 'i'}};
constexpr TableField kERoutesFields[] = {{"sn_r", 's'}};

// Per station type of a node station, per old type of a route, per eligible e-bus type: no
// more than a type set holds.
constexpr int kMaxTypes = common::TMyBitSet::kMaxElements;

// Holds the form_ind 1 descriptors in Table order, plus routesi, the only descriptor that differs
// for form_ind 0.
struct Tables {
  std::array<TableDescriptor, kTableCount> withDistances;  // form_ind 1
  TableDescriptor routesi;                                 // form_ind 0

  // routesi starts as a copy of the routes descriptor, so it keeps its JSON object, key, required
  // flags and cannot-write code; only the file names, rows, header and fields are replaced.
  // withDistances is declared first, so it is built before it is copied.
  Tables() : withDistances(Make()), routesi(withDistances[static_cast<int>(Table::kRoutes)]) {
    routesi.textFile = "routesi.txt";
    routesi.jsonFile = "routesi.json";
    routesi.rowsPerRecord = 10;
    routesi.header = kRoutesIHeader;
    routesi.fields = kRoutesIFields;
  }

  // The sixteen entries must follow the order of the Table values, because TableOf and
  // ScalarTypesOf index the array with the cast enum value.
  static std::array<TableDescriptor, kTableCount> Make() {
    // clang-format off
    auto table = [](std::string_view text, std::string_view json, int rows,
                    std::span<const std::string_view> header, std::string_view object,
                    std::string_view key, std::span<const TableField> fields, bool required,
                    bool requiredInCombined, int cannotWrite,
                    common::NumberedArrays numbered = {}) {
      // Every member the lambda takes is assigned. numbered stays empty for the thirteen tables
      // that pass a fixed row count.
      TableDescriptor d;
      d.textFile = text, d.jsonFile = json, d.rowsPerRecord = rows, d.header = header;
      d.object = object, d.tableKey = key, d.fields = fields, d.numbered = numbered;
      d.required = required, d.requiredInCombined = requiredInCombined, d.cannotWrite = cannotWrite;
      return d;
    };
    return {{
      table("probl.txt", "probl.json", 1, kProblHeader, "probl", "", kProblFields, false, true, kParamCannotWrite),
      table("stations.txt", "stations.json", 1, common::kStationsHeader, "stations", "C", common::kStationFields, true, true, kStationsCannotWrite),
      table("buses.txt", "buses.json", 2, kBusesHeader, "e-buses", "B", kBusesFields, true, true, kBusesCannotWrite),
      table("cbuses.txt", "cbuses.json", 1, kCBusesHeader, "vehicles", "VC", kCBusesFields, true, true, kBusesCannotWrite),
      table("nodes_st.txt", "nodes_st.json", 4, kNodesStHeader, "charging stops", "NP", kNodesStFields, true, true, kNodeStationCannotWrite),
      table("graph.txt", "graph.json", 1, kGraphHeader, "stops", "NN", kGraphFields, true, true, kGraphCannotWrite),
      table("transf.txt", "transf.json", 3, kTransfHeader, "transformers", "EE", kTransfFields, true, true, kTransformerCannotWrite),
      table("routes.txt", "routes.json", 12, kRoutesHeader, "routes", "R", kRoutesFields, true, true, kRoutesCannotWrite),
      table("nodes_nm.txt", "nodes_nm.json", 2, kNodesNmHeader, "stops obl", "NM_b", kNodesNmFields, false, false, kNodeStationCannotWrite),
      table("nodes_ch_time.txt", "nodes_ch_time.json", 0, kNodesChTimeHeader, "charging times", "CT_NP", kNodesChTimeFields, true, true, kNodeStationCannotWrite, {"ct_pb_", 'f', kMaxTypes}),
      table("croutes.txt", "croutes.json", 0, kCRoutesHeader, "stations routes", "CO", kCRoutesFields, false, false, kRouteStationsCannotWrite, {"c_r_", 's', kMaxTypes}),
      table("tdepots.txt", "tdepots.json", 1, kTDepotsHeader, "depots", "ND", kTDepotsFields, true, true, kDepotsCannotWrite),
      table("buses1.txt", "buses1.json", 1, kBuses1Header, "e-buses 1", "B_1", kBusesTypeFields, false, false, kBusesCannotWrite),
      table("buses2.txt", "buses2.json", 1, kBuses2Header, "e-buses 2", "B_2", kBusesTypeFields, false, false, kBusesCannotWrite),
      table("kroutes.txt", "kroutes.json", 1, kKRoutesHeader, "cycle routes", "CR", kKRoutesFields, false, false, kCyclesCannotWrite),
      table("eroutes.txt", "eroutes.json", 0, kERoutesHeader, "eroutes", "ER", kERoutesFields, true, false, kERoutesCannotWrite, {"e_rb_", 'c', kMaxTypes}),
    }};
    // clang-format on
  }
};

// As a function-local static, it is built once, on the first call, and C++ initializes it exactly
// once even if first calls happen concurrently. Any of the look-ups below may therefore run first.
const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

// Only kRoutes with formInd 0 gets routesi. Any other formInd, including values other than 0 and
// 1, gets the form_ind 1 descriptor.
const TableDescriptor& TableOf(Table table, int formInd) {
  const Tables& tables = TheTables();
  if (table == Table::kRoutes && formInd == 0) return tables.routesi;
  return tables.withDistances[static_cast<size_t>(table)];
}

const std::string& ScalarTypesOf(Table table, int formInd) {
  // One entry per table, then the routes table of form_ind 0.
  // Never destroyed: a call may still come while the program exits.
  static const auto& types = *new std::array<std::string, kTableCount + 1>([] {
    std::array<std::string, kTableCount + 1> all;
    // Entries come from the form_ind 1 descriptors, in Table order, through TableOf, so the
    // descriptors are built before the strings.
    for (int i = 0; i < kTableCount; ++i) all[static_cast<size_t>(i)] = TableOf(Table(i), 1).ScalarTypes();
    // The extra last slot holds the routesi types.
    all[kTableCount] = TableOf(Table::kRoutes, 0).ScalarTypes();
    return all;
  }());
  // Chooses the slot by the same rule as TableOf.
  if (table == Table::kRoutes && formInd == 0) return types[kTableCount];
  return types[static_cast<size_t>(table)];
}

// Gathers one descriptor per table for the given formInd; only the routes entry can differ between
// the two layouts.
std::array<const TableDescriptor*, kTableCount> AllTables(int formInd) {
  std::array<const TableDescriptor*, kTableCount> all{};
  for (int i = 0; i < kTableCount; ++i) all[static_cast<size_t>(i)] = &TableOf(Table(i), formInd);
  return all;
}

}  // namespace fleetplan
