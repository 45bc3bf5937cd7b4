// The transformers ("transf.txt"): import step, the check of their links to the node
// stations, and the writer.
#include "common/report/debug_log.h"
#include "common/text/file_names.h"
#include "common/text/sprintf.h"
#include "fleetplan/tables/table_descriptors.h"
#include "fleetplan/problem/problem.h"
#include "common/table/record_reader.h"
#include "common/table/table_writer.h"

namespace fleetplan {

using common::Sprintf;

// Reads "transf.txt" into tables_.transformers through the shared named-record importer (3 is
// passed on as given); its return code and message in out are handed back unchanged.
int TProblem::ImportTransformers(char separator, std::string* out) {
  return common::ImportNamedRecords(*this, tables_, "transf.txt", 3, tables_.transformers, separator, out);
}

// Runs in two passes: the first inverts the transformers' station lists into a list per node
// station, and the second checks each node station against m from the parameters, stopping at the
// first failing station.
int TProblem::CheckTransformers() {
  const size_t n = tables_.nodeStations.size();
  const int32_t m = tables_.params.m;
  // Per node station: the transformers that list it, in transformer order, and the number
  // of listings whose connection exists (cost 0).
  std::vector<std::vector<int32_t>> links(n);
  // Counts listings with connection cost exactly 0; in the city fixture ND1 gets 2, once from TR1
  // and once from TR2.
  std::vector<int32_t> existing(n, 0);
  for (size_t t = 0; t < tables_.transformers.size(); ++t) {
    const TTransformer& transformer = *tables_.transformers[t];
    const auto& stations = transformer.GetNodeStations();
    const auto& costs = transformer.GetConnectionCosts();
    for (size_t k = 0; k < stations.size(); ++k) {
      // Empty station slots and station numbers outside the node-station table are skipped rather
      // than reported.
      if (!stations[k]) continue;
      const int32_t s = stations[k]->GetNum();
      if (s < 0 || static_cast<size_t>(s) >= n) continue;
      auto& list = links[static_cast<size_t>(s)];
      // Comparing with back() is enough to list a transformer once, because t only grows, so
      // repeats from the same transformer are adjacent.
      if (list.empty() || list.back() != static_cast<int32_t>(t)) list.push_back(static_cast<int32_t>(t));
      // The costs list may be shorter than the stations list; stations beyond it count as links
      // but never as existing ones.
      if (k < costs.size() && costs[k] == 0.0f) ++existing[static_cast<size_t>(s)];
    }
  }

  for (size_t i = 0; i < n; ++i) {
    TNodeStation& station = *tables_.nodeStations[i];
    const int32_t j = static_cast<int32_t>(links[i].size());
    const int32_t k = existing[i];
    int rc = 0;
    // A station listed by no transformer passes. One listed by fewer than m fails, so with m=2 a
    // single listing gives kTooFewLinks.
    if (j > 0 && j < m) {
      rc = kTooFewLinks;
      ErrorMessage() = Sprintf("Node station <%s> is linked to %d transformers, m=%d",
                               station.GetShortName().c_str(), j, m);
    } else {
      // Links are stored only once the count check has passed.
      station.SetLinks(links[i]);
      // Existing links must all be there or not at all: with m=2, k=1 fails and k=2 passes.
      if (k > 0 && k != m) {
        rc = kExistingLinksNotM;
        ErrorMessage() = Sprintf("Node station <%s> has %d existing links to transformers, m=%d",
                                 station.GetShortName().c_str(), k, m);
      } else if (k > 0 && station.GetTotalOld() == 0) {
        rc = kExistingLinksWithoutOld;
        ErrorMessage() = Sprintf(
            "Node station <%s> has existing links to transformers but no old charging stations",
            station.GetShortName().c_str());
      } else if (k > 0) {
        station.SetExistingLinks(k);
      }
    }
    // Only a negative code stops the loop; its text is already in ErrorMessage().
    if (rc < 0) {
      common::DebugPrintf("Error=%d for <%s>\n", rc, station.GetName().c_str());
      return rc;
    }
  }
  return 0;
}

// Writes every transformer with the form-1 descriptor; the callback never rejects a record.
int TProblem::ExportTransformers(char separator, const std::string& fileName, const char* mode,
                                 int form, bool header, std::string* message) {
  return common::WriteRecords(common::MakeFileName(DataDir(), fileName), mode, separator, form, header,
                              TableOf(Table::kTransf, 1), tables_.transformers,
                              [](const TTransformer& transformer, common::TableRecord& record) {
                                transformer.ToRecord(record);
                                return true;
                              }, message);
}

}  // namespace fleetplan
