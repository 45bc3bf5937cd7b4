// The settings echo of the result files, the run summary and the debug log.
#include <cstdio>

#include "fleetplan/problem/problem.h"

namespace fleetplan {
namespace {

// These plain-language statements are what mode 1 prints instead of the key dump. The blank line
// is written whenever gen_old or only_term is set, even if no statement about old e-buses follows.
void PrintStatements(std::FILE* file, const FleetSettings& s, int m, int routesWithOld) {
  if (s.gen_old != 0 || s.only_term != 0) std::fputs("\n", file);
  // The old-e-bus statement needs both the setting and at least one route that has old e-buses.
  if (s.gen_old != 0 && routesWithOld > 0)
    std::fputs("At first routes with old e-buses should be served\n", file);
  if (s.only_term != 0) std::fputs("E-buses can be charged only at terminal stops of a route\n", file);
  std::fputs("Each charging station should be connected to ", file);
  // An m of 1 gets the singular wording, and any other m is printed as a number, e.g. "2
  // transformers".
  if (m == 1)
    std::fputs("one transformer\n", file);
  else
    std::fprintf(file, "%d transformers\n", m);
}

}  // namespace

// A null file does nothing. Meth 15 prints only its source file and meth 10 one line. Every other
// method gets the key dump, its method-specific extras and the route and e-bus tables.
void TProblem::PrintSettings(std::FILE* file, bool pareto, int mode, const std::string& fileName) const {
  if (!file) return;
  const FleetSettings& s = settings_;
  if (mode == 1) {
    PrintStatements(file, s, tables_.params.m, tables_.routesWithOld);
  } else if (s.meth == 15) {
    std::fprintf(file, "From file <%s>\n", fileName.c_str());
  } else if (s.meth == 10) {
    std::fputs("Only old e_buses\n", file);
  } else {
    std::fprintf(file, "m=%d pareto=%d np=%d nit=%d nit_non=%d meth=%d one_st=%d form_ind=%d\n",
                 tables_.params.m, pareto ? 1 : 0, s.np, s.nit, s.nit_non, s.meth, s.one_st,
                 tables_.params.form_ind);
    std::fprintf(file, "sub: %s=%d %s=%d %s=%d %s=%d %s=%d\n", "nit", s.nit_sub, "npt", s.npt_sub,
                 "nov", s.nov_sub, "np", s.np_sub, "nit_non", s.nit_non_sub);
    std::fprintf(file, "link: %s=%d %s=%d\n%s=%d %s=%g %s=%g %s=%d %s=%d\n", "heur", s.heur_link,
                 "nith", s.nith_link, "typ_calc", s.typ_calc, "pr_ceil_pso",
                 static_cast<double>(s.pr_ceil_pso), "prec_ceil_rnd",
                 static_cast<double>(s.pr_ceil_rnd), "gen_old", s.gen_old, "only_term",
                 s.only_term);
    // itn and itk are echoed only for meth 5, and the route and bus indexes only for meth 6 and 7.
    if (s.meth == 5) std::fprintf(file, "%s=%d %s=%d\n", "itn", s.itn, "itk", s.itk);
    if (s.meth == 6 || s.meth == 7) {
      std::fprintf(file, "%s=%d", "ind_route_gen", state_.routeIndex);
      if (s.meth == 7) std::fprintf(file, " %s=%d", "bus_ind_gen", state_.busIndex);
      std::fputs("\n", file);
    }
    PrintRoutes(file);
    PrintBuses(file);
  }
  // The flush puts the echo in the file before the search that follows starts writing.
  std::fflush(file);
}

}  // namespace fleetplan
