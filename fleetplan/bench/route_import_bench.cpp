// The whole import of a generated large city: the network of fleet_import_bench (3,000
// nodes, 1,000 node stations, 100 transformers, 10 e-bus types) with 300 routes of 40 stops,
// each with three eligible e-bus types and computed drive indicators, beside the time of
// merely reading the same files' lines, and the writing of the whole table set.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fleetplan/problem.h"
#include "platform/files.h"

namespace {

// The generated city's sizes. Nodes 0 to 9 are depots, 10 to 609 are terminals and 610 to 2999 are
// ordinary stops, so 2,390 ordinary stops remain for the routes' intermediate stops.
constexpr int kStationTypes = 5;
constexpr int kBusTypes = 10;
constexpr int kNodeStations = 1000;
constexpr int kNodes = 3000;
constexpr int kDepots = 10;
constexpr int kTerminals = 600;
constexpr int kTransformers = 100;
constexpr int kRoutes = 300;
constexpr int kStops = 40;

// These are the ten files CityDir writes. BM_ReadLinesOnly reads exactly this set.
const std::vector<std::string> kFiles = {
    "probl.txt", "stations.txt", "buses.txt", "cbuses.txt", "nodes_st.txt", "nodes_ch_time.txt",
    "graph.txt", "transf.txt",   "routes.txt", "tdepots.txt"};

// Each call opens with "w", so a later run overwrites the city left in the temp directory by an
// earlier process.
void Write(const std::filesystem::path& dir, const char* name, const std::string& text) {
  auto file = platform::OpenFile((dir / name).string(), "w");
  std::fputs(text.c_str(), file.get());
}

// Short node name shared by graph.txt, routes.txt and tdepots.txt: N(12) gives "N12".
std::string N(int j) { return "N" + std::to_string(j); }

// The city is generated once per process, on the first call, through the static local's
// initializer. Later calls return only the path.
const std::string& CityDir() {
  static const std::string dir = [] {
    const auto path = std::filesystem::temp_directory_path() / "ebus_bench_route_city";
    std::filesystem::create_directories(path);
    Write(path, "probl.txt", "//m,ucc,uoc,dtp\n2,50000000,9000000,1\n");
    std::string t = "// stations\n";
    // Station type s has nominal power 50 + 100*s. For example, C4 gets 450.
    for (int s = 0; s < kStationTypes; ++s) {
      t += "Charger type " + std::to_string(s) + ",C" + std::to_string(s) + "," +
           std::to_string(50 + 100 * s) + ",40000,2000\n";
    }
    Write(path, "stations.txt", t);
    t = "// buses\n";
    // Each e-bus takes two rows. The second row names charger types b%5 and (b+1)%5, so E7 charges
    // at C2 and C3.
    for (int b = 0; b < kBusTypes; ++b) {
      t += "E-bus model " + std::to_string(b) + ",E" + std::to_string(b) + "," +
           std::to_string(70 + b) + ",600000\nC" + std::to_string(b % kStationTypes) + ",C" +
           std::to_string((b + 1) % kStationTypes) + "\n";
    }
    Write(path, "buses.txt", t);
    Write(path, "cbuses.txt", "// cbuses\nDiesel 12m,D12,85\nDiesel 18m,D18,140\nMidi,DM,45\n");
    t = "// node stations\n";
    std::string times = "// charging times\n";
    // Each node station takes four rows: two charger types p%5 and (p+2)%5, old counts, and upper
    // bounds 3,2. The first kDepots places get one old charger of the first type. The times file
    // gets the short name followed by two rows of four charging times.
    for (int p = 0; p < kNodeStations; ++p) {
      const int a = p % kStationTypes, b = (p + 2) % kStationTypes;
      t += "Charging place number " + std::to_string(p) + ",P" + std::to_string(p) + "\nC" +
           std::to_string(a) + ",C" + std::to_string(b) + "\n" + (p < kDepots ? "1,0" : "0,0") +
           "\n3,2\n";
      times += "P" + std::to_string(p) + "\n";
      for (int row = 0; row < 2; ++row) times += "10.5,11,12.25,13\n";
    }
    Write(path, "nodes_st.txt", t);
    Write(path, "nodes_ch_time.txt", times);
    t = "// graph\n";
    for (int j = 0; j < kNodes; ++j) {
      // Node j is type 1, 2 or 3 by its range, and is attached to place P(j%1000). For example,
      // N1234 lies at P234.
      const int type = j < kDepots ? 1 : j < kDepots + kTerminals ? 2 : 3;
      t += "Stop of the city number " + std::to_string(j) + "," + N(j) + ",P" +
           std::to_string(j % kNodeStations) + "," + std::to_string(type) + "\n";
    }
    Write(path, "graph.txt", t);
    t = "// transformers\n";
    for (int q = 0; q < kTransformers; ++q) {
      std::string names, costs;
      for (int p = 0; p < kNodeStations; ++p) {
        // Transformer q takes the places with p%100 == q or (p+1)%100 == q. That gives 20 places
        // per transformer, and each place belongs to two transformers: P250 goes to Q50 and Q51.
        if (p % kTransformers != q && (p + 1) % kTransformers != q) continue;
        // A comma comes before every name and cost except the first.
        if (!names.empty()) names += ",", costs += ",";
        names += "P" + std::to_string(p);
        // Depot places cost 0, which the transf.txt header reads as an existing connection.
        costs += p < kDepots ? "0" : "1500";
      }
      t += "Transformer " + std::to_string(q) + ",Q" + std::to_string(q) + ",1600,120000,0\n" +
           names + "\n" + costs + "\n";
    }
    Write(path, "transf.txt", t);
    // Route r: a depot, terminal 1, 18 stops, terminal 2, 19 stops, terminal 1 again.
    t = "// routes\n";
    const int ordinary = kNodes - kDepots - kTerminals;
    for (int r = 0; r < kRoutes; ++r) {
      // With 300 routes, 2r runs from 0 to 598, so every route gets its own pair of terminals. For
      // example, r=5 uses N20 and N21.
      const int t1 = kDepots + (2 * r) % kTerminals, t2 = kDepots + (2 * r + 1) % kTerminals;
      std::string stops = N(r % kDepots) + "," + N(t1);
      std::string distances = "4";
      // There are 38 inner positions, and position 18 is terminal 2. With the depot, terminal 1
      // and the closing terminal 1, the route has 41 stops. Adding the leading "4" and trailing
      // "2" to these 38 distances gives the 40 distances between them.
      for (int k = 0; k < kStops - 2; ++k) {
        const int stop = k == 18 ? t2 : kDepots + kTerminals + (r * 37 + k * 13) % ordinary;
        stops += "," + N(stop);
        distances += "," + std::to_string(1 + (r + k) % 3);
      }
      distances += ",2";
      // The eligible e-bus types are b, b+3 and b+6 mod 10; for r=8 they are E8, E1 and E4. The
      // rows after them follow the twelve-row routes layout.
      const int b = r % kBusTypes;
      t += "Line " + std::to_string(r) + ",R" + std::to_string(r) + ",1,12\n" + stops + "," +
           N(t1) + "\n" + distances + "\nE" + std::to_string(b) + ",E" +
           std::to_string((b + 3) % kBusTypes) + ",E" + std::to_string((b + 6) % kBusTypes) +
           "\n0,0,0\n60,45,80\n1,1.1,0.9\n90,95,100\n0,0,0\nD12,DM\n6,3\n85,90\n";
    }
    Write(path, "routes.txt", t);
    t = "// depots\n";
    // Every depot gets a depot time of 30.
    for (int d = 0; d < kDepots; ++d) t += N(d) + ",30\n";
    Write(path, "tdepots.txt", t);
    return path.string();
  }();
  return dir;
}

// Summing line lengths keeps the reads from being optimized away. This gives the floor that
// BM_ImportCity is compared with.
void BM_ReadLinesOnly(benchmark::State& state) {
  for (auto _ : state) {
    size_t bytes = 0;
    for (const std::string& name : kFiles) {
      auto file = platform::OpenFile(CityDir() + "/" + name, "r");
      std::string line;
      while (platform::ReadLine(file.get(), line)) bytes += line.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_ReadLinesOnly)->Unit(benchmark::kMillisecond);

// A new TProblem is built each iteration, so every import starts empty. On an import error the
// loop stops with the problem's message.
void BM_ImportCity(benchmark::State& state) {
  for (auto _ : state) {
    fleetplan::TProblem p(CityDir());
    if (p.Import(',') != 0) {
      state.SkipWithError(p.ErrorMessage().c_str());
      break;
    }
    benchmark::DoNotOptimize(p.Routes().data());
  }
}
BENCHMARK(BM_ImportCity)->Unit(benchmark::kMillisecond);

// The import happens once, untimed. The data directory is then pointed at a separate output
// directory before the timed writes, keeping them away from the generated city.
void BM_WriteCity(benchmark::State& state) {
  fleetplan::TProblem p(CityDir());
  if (p.Import(',') != 0) {
    state.SkipWithError(p.ErrorMessage().c_str());
    return;
  }
  const auto out = std::filesystem::temp_directory_path() / "ebus_bench_route_city_out";
  std::filesystem::create_directories(out);
  p.DataDir() = out.string();
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.ToTextFiles(','));
  }
}
BENCHMARK(BM_WriteCity)->Unit(benchmark::kMillisecond);

}  // namespace
