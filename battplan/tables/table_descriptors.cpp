/*
 * Describes the ten input tables, text and JSON, to the shared table readers and writers: each
 * descriptor holds its file names, rows per record, comment header, object and key names, field
 * list, a cannot-write value and, for function tables, the numbered arrays. MakeTable builds a
 * descriptor, and Rows and Optional adjust copies of it, so kTables is assembled entry by entry in
 * the order of Table. TableOf looks a descriptor up by that order and swaps in kBuses2 for the bus
 * types in table mode 2; ScalarTypesOf and AllTables both go through TableOf.
 */
#include "battplan/tables/table_descriptors.h"

#include "common/table/station.h"

namespace battplan {
namespace {

constexpr std::string_view kBusesHeader[] = {
    "//Format of file 2 lines for each e-bus",
    "// format of 1 row",
    "// Full name,Short name",
    "// format of 2 row",
    "// Short name of 1 battery,...,Short name of n battery",
};
constexpr std::string_view kFBatteriesHeader[] = {
    "// Short name of battery", "// 4 rows for charge functions", "// a[0],...,a[n-1]",
    "// b[0],...,b[n-1]",       "// k1[0],...,k1[n-1]",           "// k2[0],...,k2[n-1]",
};
constexpr std::string_view kBatteriesHeader[] = {
    "//Full name of battery,Short name of battery,minimal SOC level,maximal SOC level,cost",
    "//short name of charging station 1,...,short name of charging station n ",
    "//charging rate for charging station 1,...,charging rate for charging station n ",
};
constexpr std::string_view kRoutesHeader[] = {"//Full name,short name,length"};
constexpr std::string_view kTripsHeader[] = {
    "//Full name,short name,departure time,arrival time",
    "//Short name of route 1,...,Short name of route n",
};
constexpr std::string_view kFleetHeader[] = {
    "//Format of file 3 lines for each e-bus",
    "// format of 1 row",
    "// Full name,Short name,short name of bus,number of cycles",
    "// format of 2 row",
    "// Short name of battery 1 ,...,Short name of battery k",
    "// format of 3 row",
    "// Short name of trip 1 ,...,Short name of trip n",
};
constexpr std::string_view kFEBusesHeader[] = {
    "// Short name of e-bus", "// 4*n_trips*n_bat rows for discharge functions", "// a[0],...,a[n-1]",
    "// b[0],...,b[n-1]",     "// k1[0],...,k1[n-1]",                             "// k2[0],...,k2[n-1]",
};
constexpr std::string_view kFCBatteriesHeader[] = {
    "// Short name of battery", "// 2 rows for cost functions", "// p[0],...,p[n]", "// f[0],...,f[n]",
};
// The six header lines match the six array fields of kFPowerFields and the six rows per record
// given to fpower below.
constexpr std::string_view kFPowerHeader[] = {
    "// end of period 1,...,end of period n", "// share of power in period 1,...,share of power in period n",
    "// end of period 1,...,end of period m", "// tariff in period 1,...,tariff in period m",
    "// power 1,...,power k",                 "// cost of power 1,...,cost of power k",
};

constexpr common::TableField kBusesFields[] = {{"fn_b", 's'}, {"sn_b", 's'}, {"B_b", 's', true}};
// Differs from kBusesFields only by the float ct_b after the names: the charging time that bus
// types carry in table mode 2.
constexpr common::TableField kBusesFields2[] = {{"fn_b", 's'}, {"sn_b", 's'}, {"ct_b", 'f'}, {"B_b", 's', true}};
constexpr common::TableField kNameField[] = {{"sn_bat", 's'}};
constexpr common::TableField kBatteriesFields[] = {{"fn_bat", 's'},   {"sn_bat", 's'},        {"smin_bat", 'f'},
                                                   {"smax_bat", 'f'}, {"costb_bat", 'f'},     {"C_bat", 's', true},
                                                   {"chr_bat", 'f', true}};
constexpr common::TableField kRoutesFields[] = {{"fn_r", 's'}, {"sn_r", 's'}, {"l_r", 'f'}};
constexpr common::TableField kTripsFields[] = {
    {"fn_t", 's'}, {"sn_t", 's'}, {"dep_t", 'f'}, {"arv_t", 'f'}, {"R_t", 's', true}};
constexpr common::TableField kFleetFields[] = {{"fn_j", 's'},       {"sn_j", 's'},      {"sn_b_j", 's'}, {"Nc_j", 'f'},
                                               {"B_j", 's', true}, {"TR_j", 's', true}};
constexpr common::TableField kFEBusesFields[] = {{"sn_eb", 's'}};
// A battery without a cycle cost has two empty rows: its arrays are empty or missing.
constexpr common::TableField kFCBatteriesFields[] = {{"sn_bat", 's'}, {"soc_bat", 'f', true, false, true},
                                                     {"ncycl_bat", 'f', true, false, true}};
constexpr common::TableField kFPowerFields[] = {{"T_p", 'f', true}, {"F_p", 'f', true}, {"T_c", 'f', true},
                                                {"F_c", 'f', true}, {"Pd", 'f', true},  {"Cpd", 'f', true}};

// The four arrays of a piecewise-linear function, numbered by station type (a_1, b_1, ...) or
// by battery and trip (a_1_1, ...).
constexpr std::string_view kFunctionArrays[] = {"a_", "b_", "k1_", "k2_"};
constexpr int kMaxNumbered = 100000;

// Members not set here keep the TableDescriptor defaults; numbered stays empty unless a function
// table passes it.
constexpr common::TableDescriptor MakeTable(std::string_view text, std::string_view json, int rows,
                                        std::span<const std::string_view> header, std::string_view object,
                                        std::string_view key, std::span<const common::TableField> fields,
                                        int cannotWrite, common::NumberedArrays numbered = {}) {
  common::TableDescriptor d;
  d.textFile = text, d.jsonFile = json, d.rowsPerRecord = rows, d.header = header, d.object = object;
  d.tableKey = key, d.fields = fields, d.cannotWrite = cannotWrite, d.numbered = numbered;
  return d;
}

// Each array of a record is a row of the text table, and a record is named by `name`.
constexpr common::TableDescriptor Rows(common::TableDescriptor d, std::string_view name) {
  d.refuseEmptyArrays = true, d.nameKey = name;
  return d;
}

// "fcbatteries.txt" is read only when the model counts battery wear.
constexpr common::TableDescriptor Optional(common::TableDescriptor d) {
  d.required = false, d.requiredInCombined = false;
  return d;
}

// TableOf indexes this array by static_cast<int>(Table), so its ten entries must stay in the
// enum's order, or every reader gets another table's descriptor. The two function tables pass 1
// and 2 as the numbered arrays' last member, matching the a_1 and a_1_1 naming above.
const common::TableDescriptor kTables[] = {
    MakeTable("stations.txt", "stations.json", 1, common::kStationsHeader, "stations", "C", common::kStationFields, -101),
    Rows(MakeTable("buses.txt", "buses.json", 2, kBusesHeader, "buses", "J", kBusesFields, -201), "sn_b"),
    Rows(MakeTable("fbatteries.txt", "fbatteries.json", 0, kFBatteriesHeader, "fbatteries", "BF", kNameField, -301,
                   {"", 'f', kMaxNumbered, kFunctionArrays, 1}),
         "sn_bat"),
    Rows(MakeTable("batteries.txt", "batteries.json", 3, kBatteriesHeader, "batteries", "B", kBatteriesFields, -301),
         "sn_bat"),
    MakeTable("routes.txt", "routes.json", 1, kRoutesHeader, "routes", "R", kRoutesFields, -401),
    Rows(MakeTable("trips.txt", "trips.json", 2, kTripsHeader, "trips", "T", kTripsFields, -401), "sn_t"),
    Rows(MakeTable("fleet.txt", "fleet.json", 3, kFleetHeader, "fleet", "J", kFleetFields, -501), "sn_j"),
    Rows(MakeTable("febuses.txt", "febuses.json", 0, kFEBusesHeader, "febuses", "FJ", kFEBusesFields, -601,
                   {"", 'f', kMaxNumbered, kFunctionArrays, 2}),
         "sn_eb"),
    // Its arrays are optional: a battery without a cycle cost function has none, or empty ones,
    // and its two rows are empty.
    Optional(Rows(MakeTable("fcbatteries.txt", "fcbatteries.json", 0, kFCBatteriesHeader, "fcbatteries", "CBF",
                            kFCBatteriesFields, -601),
                  "sn_bat")),
    Rows(MakeTable("fpower.txt", "fpower.json", 6, kFPowerHeader, "fpower", "", kFPowerFields, -701), ""),
};
// Stands in for the buses entry of kTables with the same files, header, codes and name key, so
// both table modes read the same buses.txt and buses.json.
const common::TableDescriptor kBuses2 =
    Rows(MakeTable("buses.txt", "buses.json", 2, kBusesHeader, "buses", "J", kBusesFields2, -201), "sn_b");

}  // namespace

// Any mode other than 2, and any other table in mode 2, gives the kTables entry; the table must be
// one of the ten enum values, as it indexes kTables directly.
const common::TableDescriptor& TableOf(battplan::Table table, int tableMode) {
  if (table == battplan::Table::kBuses && tableMode == 2) return kBuses2;
  return kTables[static_cast<int>(table)];
}

// Built on the first call by a lambda that initialises a function-local static, which C++ runs
// once even with several threads; later calls return references into the same array.
const std::string& ScalarTypesOf(battplan::Table table, int tableMode) {
  // One entry per table, then the bus types of table mode 2.
  // Never destroyed: a call may still come while the program exits.
  static const auto& types = *new std::array<std::string, kTableCount + 1>([] {
    std::array<std::string, kTableCount + 1> all;
    // TableOf's default mode 1 is used here, so slot kBuses holds the mode-1 bus types and the
    // mode-2 ones go in the extra last slot.
    for (int t = 0; t < kTableCount; ++t) all[static_cast<size_t>(t)] = TableOf(battplan::Table(t)).ScalarTypes();
    all[kTableCount] = kBuses2.ScalarTypes();
    return all;
  }());
  if (table == battplan::Table::kBuses && tableMode == 2) return types[kTableCount];
  return types[static_cast<size_t>(table)];
}

// The pointers refer to static descriptors, so the returned array may outlive the call and be
// copied freely.
std::array<const common::TableDescriptor*, kTableCount> AllTables(int tableMode) {
  std::array<const common::TableDescriptor*, kTableCount> all{};
  for (int t = 0; t < kTableCount; ++t) all[static_cast<size_t>(t)] = &TableOf(battplan::Table(t), tableMode);
  return all;
}

}  // namespace battplan
