/*
 * Describes each text table of the fleet data as a JSON twin: the text and JSON file names, the
 * header comment rows, the field list and the error code returned when writing fails. The static
 * Twins builds these once from the static Fields. TwinOf swaps in a ten-row routes description
 * when form_ind is 0. Conversion runs in two steps, and ConvertJsonTwin chains them.
 * JsonTwinToLines reads the JSON, adds the numbered arrays it finds and turns the records into
 * separator-joined lines with common::JsonTextToText. WriteTextTable then writes the header rows
 * and those lines to the text file.
 */
#include "fleetplan/json_twins.h"

#include <algorithm>
#include <cstdio>

#include "common/text/sprintf.h"
#include "fleetplan/bus.h"
#include "fleetplan/graph.h"
#include "fleetplan/node_station.h"
#include "fleetplan/problem.h"
#include "fleetplan/route.h"
#include "fleetplan/transformer.h"
#include "platform/files.h"

namespace fleetplan {
namespace {

using common::JsonArrayKey;
using common::JsonFields;
using common::JsonScalarKey;

// Header rows, which WriteTextTable writes as they stand, each followed by a newline, before the
// data whenever a header is requested.
constexpr std::string_view kProblHeader[] = {
    "//1 row - m,ucc,uoc,dtp,form_ind",
    "//m - number of links to transformers,ucc - upper bound on capital cost,",
    "//uoc - upper bound on operating cost,dtp - Decision Time Period",
    "//form_ind=1, if eligible drive indicators are calculated",
    "//form_ind=0, if eligible drive indicators are imported from separate file",
};
constexpr std::string_view kStationsHeader[] = {
    "// Format of rows",
    "//Full name,Short name,Nominal power,Capital cost,Operating cost",
};
constexpr std::string_view kBusesHeader[] = {
    "//Format of file 2 lines for each e-bus",
    "// format of 1 row",
    "// Full name,Short name,Passenger capacity,Capital cost",
    "// format of 2 row",
    "// Short name of 1 charging station,...,Short name of n charging station",
};
constexpr std::string_view kCBusesHeader[] = {"//Full name,Short name,Capacity"};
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
// Twelve-row route layout used with form_ind 1. It carries the distances (row 3) and the maximal
// distances without recharging (row 6) that the ten-row layout below leaves out.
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
constexpr std::string_view kKRoutesHeader[] = {
    "//each record - 1 row",
    "//1 row -",
    "//short name of route, number of cycles",
};
constexpr std::string_view kERoutesHeader[] = {
    "// 1 row",
    "//short name",
    "//next rows",
    "// each row - for each eligible eligible e-bus",
    "//eligible drive indicators",
};

// Scalar and array keys per table, each with a type letter handed to the JSON converter. The
// routes arrays follow header rows 2 to 12, giving one scalar row plus 11 arrays for twelve rows.
// The routesi list drops l_r and dm_rb to leave ten rows.
struct Fields {
  JsonFields probl, stations, buses, cbuses, nodesSt, graph, transf, routes, routesi, nodesNm,
      nodesChTime, croutes, tdepots, busesType, kroutes, eroutes;

  Fields() {
    probl.scalars = {{"m", 'i'}, {"ucc", 'f'}, {"uoc", 'f'}, {"dtp", 'f'}, {"form_ind", 'i'}};
    stations.scalars = {
        {"fn_c", 's'}, {"sn_c", 's'}, {"po_c", 'f'}, {"cc_cap_c", 'f'}, {"cc_ope_c", 'f'}};
    buses.scalars = {{"fn_b", 's'}, {"sn_b", 's'}, {"cap_b", 'f'}, {"cv_cap_b", 'f'}};
    buses.arrays = {{"C_b", 's'}};
    cbuses.scalars = {{"fn_b", 's'}, {"sn_b", 's'}, {"cap_b", 'f'}};
    nodesSt.scalars = {{"fn_p", 's'}, {"sn_p", 's'}};
    nodesSt.arrays = {{"C_p", 's'}, {"nc_pc", 'i'}, {"uc_pc", 'i'}};
    graph.scalars = {{"fn_j", 's'}, {"sn_j", 's'}, {"sn_j_p", 's'}, {"type_j", 'i'}};
    transf.scalars = {{"fn_q", 's'}, {"sn_q", 's'}, {"o_q", 'f'}, {"cb_q", 'f'}, {"oo_q", 'f'}};
    transf.arrays = {{"sn_qp", 's'}, {"cl_qp", 'f'}};
    routes.scalars = {{"fn_r", 's'}, {"sn_r", 's'}, {"w_r", 'f'}, {"ut_r", 'f'}};
    routes.arrays = {{"s_r", 's'},   {"l_r", 'f'},    {"B_r", 's'},   {"nbo_rb", 'i'},
                     {"dm_rb", 'f'}, {"ce_rb", 'f'},  {"d_rb", 'f'},  {"do_rb", 'f'},
                     {"VC_r", 's'},  {"nvc_rb", 'i'}, {"doc_rb", 'f'}};
    routesi.scalars = routes.scalars;
    routesi.arrays = {{"s_r", 's'},   {"B_r", 's'},  {"nbo_rb", 'i'}, {"ce_rb", 'f'}, {"d_rb", 'f'},
                      {"do_rb", 'f'}, {"VC_r", 's'}, {"nvc_rb", 'i'}, {"doc_rb", 'f'}};
    nodesNm.scalars = {{"sn_b", 's'}};
    nodesNm.arrays = {{"NM_b", 's'}};
    nodesChTime.scalars = {{"sn_p", 's'}};
    // A route with one type of old e-buses writes "c_r", with several "c_r_1", "c_r_2", ...
    croutes.scalars = {{"sn_r", 's'}};
    // Croutes has only the single c_r array here. Its numbered c_r_1, c_r_2, ... arrays are set up
    // through Twins::Set and added per file by JsonTwinToLines.
    croutes.arrays = {{"c_r", 's', false}};
    tdepots.scalars = {{"sn_j", 's'}, {"t_depot_j", 'f'}};
    busesType.arrays = {{"sn_b", 's'}};
    kroutes.scalars = {{"sn_r", 's'}, {"nc_r", 'i'}};
    eroutes.scalars = {{"sn_r", 's'}};
  }
};

// Built on first use and kept for the whole program, so the field pointers the twins keep stay
// valid.
const Fields& TheFields() {
  static const Fields fields;
  return fields;
}

struct Twins {
  std::array<JsonTwin, kTableCount> withDistances;  // form_ind 1
  JsonTwin routesi;                                 // form_ind 0

  // Members are initialized in declaration order, so withDistances is complete before routesi
  // copies its routes entry. Only the file names, header and fields are then replaced.
  Twins() : withDistances(Make()), routesi(withDistances[static_cast<int>(Table::kRoutes)]) {
    routesi.textFile = "routesi.txt";
    routesi.jsonFile = "routesi.json";
    routesi.header = kRoutesIHeader;
    routesi.fields = &TheFields().routesi;
    Set(Table::kNodesChTime, "ct_pb_", 'f');
    Set(Table::kCRoutes, "c_r_", 's');
    Set(Table::kERoutes, "e_rb_", 'c');
  }

  // Marks a table whose JSON may hold arrays named prefix1, prefix2, ...; JsonTwinToLines appends
  // them to the field list when it reads the table.
  void Set(Table table, std::string_view prefix, char type) {
    JsonTwin& twin = withDistances[static_cast<size_t>(table)];
    twin.numbered = prefix;
    twin.numberedType = type;
  }

  // The entry at position i must belong to Table(i), because TwinOf indexes this array by the
  // enum's value.
  static std::array<JsonTwin, kTableCount> Make() {
    const Fields& f = TheFields();
    // clang-format off
    return {{
      {Table::kProbl, "probl", true, true, "probl.txt", "probl.json", "", kParamCannotWrite, kProblHeader, &f.probl},
      {Table::kStations, "stations", true, false, "stations.txt", "stations.json", "C", kStationsCannotWrite, kStationsHeader, &f.stations},
      {Table::kBuses, "e-buses", true, false, "buses.txt", "buses.json", "B", kBusesCannotWrite, kBusesHeader, &f.buses},
      {Table::kCBuses, "vehicles", true, false, "cbuses.txt", "cbuses.json", "VC", kBusesCannotWrite, kCBusesHeader, &f.cbuses},
      {Table::kNodesSt, "charging stops", true, false, "nodes_st.txt", "nodes_st.json", "NP", kNodeStationCannotWrite, kNodesStHeader, &f.nodesSt},
      {Table::kGraph, "stops", true, false, "graph.txt", "graph.json", "NN", kGraphCannotWrite, kGraphHeader, &f.graph},
      {Table::kTransf, "transformers", true, false, "transf.txt", "transf.json", "EE", kTransformerCannotWrite, kTransfHeader, &f.transf},
      {Table::kRoutes, "routes", true, false, "routes.txt", "routes.json", "R", kRoutesCannotWrite, kRoutesHeader, &f.routes},
      {Table::kNodesNm, "stops obl", false, true, "nodes_nm.txt", "nodes_nm.json", "NM_b", kNodeStationCannotWrite, kNodesNmHeader, &f.nodesNm},
      {Table::kNodesChTime, "charging times", true, false, "nodes_ch_time.txt", "nodes_ch_time.json", "CT_NP", kNodeStationCannotWrite, kNodesChTimeHeader, &f.nodesChTime},
      {Table::kCRoutes, "stations routes", false, true, "croutes.txt", "croutes.json", "CO", kRouteStationsCannotWrite, kCRoutesHeader, &f.croutes},
      {Table::kTDepots, "depots", true, false, "tdepots.txt", "tdepots.json", "ND", kDepotsCannotWrite, kTDepotsHeader, &f.tdepots},
      {Table::kBuses1, "e-buses 1", false, true, "buses1.txt", "buses1.json", "B_1", kBusesCannotWrite, kBuses1Header, &f.busesType},
      {Table::kBuses2, "e-buses 2", false, true, "buses2.txt", "buses2.json", "B_2", kBusesCannotWrite, kBuses2Header, &f.busesType},
      {Table::kKRoutes, "cycle routes", false, true, "kroutes.txt", "kroutes.json", "CR", kCyclesCannotWrite, kKRoutesHeader, &f.kroutes},
      {Table::kERoutes, "eroutes", false, false, "eroutes.txt", "eroutes.json", "ER", kERoutesCannotWrite, kERoutesHeader, &f.eroutes},
    }};
    // clang-format on
  }
};

const Twins& TheTwins() {
  static const Twins twins;
  return twins;
}

}  // namespace

// Only the routes table depends on formInd. Exactly 0 selects the ten-row routesi twin, and any
// other value selects the twelve-row one.
const JsonTwin& TwinOf(Table table, int formInd) {
  const Twins& twins = TheTwins();
  if (table == Table::kRoutes && formInd == 0) return twins.routesi;
  return twins.withDistances[static_cast<size_t>(table)];
}

// Entry i is the twin of Table(i). The pointers refer to the static twins and stay valid for the
// program's lifetime.
std::array<const JsonTwin*, kTableCount> AllTwins(int formInd) {
  std::array<const JsonTwin*, kTableCount> all{};
  for (int i = 0; i < kTableCount; ++i) all[static_cast<size_t>(i)] = &TwinOf(Table(i), formInd);
  return all;
}

namespace {

// The highest number n of a key "<prefix>n" in the text (at least 1, at most
// kMaxNumberedArrays). A match inside a text only raises the count, which costs nothing:
// arrays that a record lacks are skipped.
int HighestNumber(std::string_view json, std::string_view prefix) {
  // The key starts with a quote, so for prefix "c_r_" the keys "c_r_1" and "c_r_3" give 3. A key
  // with no digits yields 0 and leaves the result at 1.
  std::string key = "\"";
  key += prefix;
  int highest = 1;
  // Searching again from at + 1 finds every occurrence, including ones that start inside the
  // previous match.
  for (size_t at = json.find(key); at != std::string_view::npos; at = json.find(key, at + 1)) {
    int number = 0;
    for (size_t i = at + key.size(); i < json.size() && json[i] >= '0' && json[i] <= '9'; ++i) {
      number = number * 10 + (json[i] - '0');
      if (number > kMaxNumberedArrays) break;
    }
    if (number > highest) highest = std::min(number, kMaxNumberedArrays);
  }
  return highest;
}

}  // namespace

int JsonTwinToLines(const JsonTwin& twin, const std::string& jsonPath, char separator,
                    std::string& lines, std::string& message) {
  // If the JSON file cannot be read, the function returns kJsonCannotOpen with the path in the
  // message, and no lines are produced.
  std::string json;
  if (!platform::ReadWholeFile(jsonPath, json)) {
    message = common::Sprintf("Cannot open file <%s>\n", jsonPath.c_str());
    return common::kJsonCannotOpen;
  }
  const common::JsonFields* fields = twin.fields;
  common::JsonFields withNumbered;
  // Because HighestNumber returns at least 1, a numbered twin always gets at least prefix1. The
  // copy leaves the shared static field list unchanged.
  if (!twin.numbered.empty()) {
    withNumbered = *twin.fields;
    const std::string prefix(twin.numbered);
    const int count = HighestNumber(json, prefix);
    for (int i = 1; i <= count; ++i)
      withNumbered.arrays.emplace_back(prefix + std::to_string(i), twin.numberedType, false);
    fields = &withNumbered;
  }
  // Only negative results get the file path appended to the message. Whatever code comes back is
  // returned unchanged, and ConvertJsonTwin treats any nonzero code as failure.
  const int rc = common::JsonTextToText(json, lines, *fields, separator, twin.IsList(), message);
  if (rc < 0) common::AppendSprintf(message, " in file <%s>\n", jsonPath.c_str());
  return rc;
}

int WriteTextTable(const JsonTwin& twin, const std::string& textPath, const char* mode, bool header,
                   std::string_view lines, std::string& message) {
  // A failed open, a failed header or data write, or a failed close all end in the same message
  // and return the twin's cannotWrite code.
  platform::FilePtr file = platform::OpenFile(textPath, mode);
  bool written = file != nullptr;
  if (written && header) {
    for (std::string_view line : twin.header) {
      written = written && std::fwrite(line.data(), 1, line.size(), file.get()) == line.size() &&
                std::fputc('\n', file.get()) != EOF;
    }
  }
  if (written) written = std::fwrite(lines.data(), 1, lines.size(), file.get()) == lines.size();
  // The file is released before fclose so it is closed only once, and a close error still counts
  // as failure. When the open failed, nothing is closed.
  if (file && std::fclose(file.release()) != 0) written = false;
  if (!written) {
    message = common::Sprintf("Cannot open file <%s>\n", textPath.c_str());
    return twin.cannotWrite;
  }
  return 0;
}

// The text file is opened only after the JSON converts. A failed conversion returns its code and
// leaves the text file untouched. The mode is passed straight to WriteTextTable.
int ConvertJsonTwin(const JsonTwin& twin, const std::string& jsonPath, const std::string& textPath,
                    const char* mode, char separator, bool header, std::string& message) {
  std::string lines;
  if (const int rc = JsonTwinToLines(twin, jsonPath, separator, lines, message); rc != 0) return rc;
  return WriteTextTable(twin, textPath, mode, header, lines, message);
}

}  // namespace fleetplan
