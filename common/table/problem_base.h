#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/elem.h"
#include "common/table/name_index.h"
#include "common/table/table_lines.h"
#include "platform/files.h"

namespace common {

class TStation;

// An array shown in a row-error message ("Value %d is not in array <...>"): its elements,
// count and the array printer's type code.
struct ErrorArray {
  const void* data = nullptr;
  int size = 0;
  char code = 'i';
};

// Row-error codes of FormDataError.
enum RowError : int {
  kNoFile = -1,
  kNoLine = -2,
  kTooMuchData = -3,
  kBadData = -4,
  kOutOfRange = -5,
  kNotValid = -6,
  kNotInArray = -7,
  kEmptyLine = -8,
  kNotFound = -9,
  kDuplicateShortName = -12,
  kDuplicateFullName = -13,
  kBelowMinimum = -15,
  kAboveMaximum = -16,
  kBelowLower = -17,
  kAboveUpper = -18,
  kCannotOpenTable = -1000,
};

// The part that both engines' problems share: the data directory, the charging-station
// types, and the reading of validated table rows with the messages that name the offending
// line. The latest message of a run ends up in "errors.out" (WriteError).
//
// Output arguments `std::string* out` receive the composed message (replacing its text);
// null means no message is composed there, but the last-error members are still set.
class TProblemBase {
 public:
  explicit TProblemBase(std::string dataDir = {});
  virtual ~TProblemBase();
  TProblemBase(const TProblemBase&) = delete;
  TProblemBase& operator=(const TProblemBase&) = delete;

  // The data directory; it gains a trailing '/' once a path has been built from it.
  std::string& DataDir() { return dataDir_; }
  const std::string& DataDir() const { return dataDir_; }

  std::vector<std::unique_ptr<TStation>>& Stations() { return stations_; }
  const std::vector<std::unique_ptr<TStation>>& Stations() const { return stations_; }
  int StationCount() const { return static_cast<int>(stations_.size()); }
  // No stations, and no names of them.
  void ClearStations();
  // Short names of the stations read by ImportStations (first position of each), kept for
  // the tables that refer to station types by name.
  const NameIndex& StationNames() const { return stationShortNames_; }

  // Path of a table in the data directory (number >= 0 goes before the extension); it also
  // becomes the current file and the line counter restarts at 0.
  std::string SetFileName(std::string_view fileName, int number = -1);

  // Opens a table of records of `rowsPerRecord` rows (0: records of their own length, counted
  // by the reader) for reading: the file is read once into `lines`, its leading comment
  // lines skipped and counted by the line counter. Returns the number of records (of data
  // rows with rowsPerRecord 0); 0 for a missing or empty table that is not required; or
  // kCannotOpenTable with "Cannot open file <%s>" (no file or an empty one), "There is no
  // sufficient rows in file <%s>" (comments only) or "Number of rows=%d is not a multiple of
  // %d in file <%s>" in `out`.
  int OpenTable(std::string_view fileName, int rowsPerRecord, bool required, TableLines& lines,
                std::string* out);

  // Records a row error and, with `out`, composes its message: the code's own text (or the
  // caller's `message`) followed by the code's suffix naming the line. Returns the code.
  int FormDataError(int code, int value, int limit, const ErrorArray* array,
                    const std::string* message, std::string* out);
  void AddMessage(std::string_view text) { message_.append(text); }

  // Reads the next line into `line` (any length, "\r\n" or "\n" cut). Returns its length.
  // status: 0; kNoFile; kNoLine at the end of the file (only when endIsError); kEmptyLine.
  int ReadRow(RowSource rows, std::string& line, int& status, bool endIsError, std::string* out);

  // Composes "Value <%d> %s than <%d>\n" (type 'i') or "Value <%g> %s than <%g>\n" (type
  // 'f') for the value codes -15 .. -18 and hands it to FormDataError.
  int FormValueError(int code, char type, const void* value, const void* bound, std::string* out);

  // Reads (with `read`) or takes the line in `line`, parses dest.size() values and checks
  // them against [minimum, maximum] (maximum <= minimum switches the maximum off) and the
  // optional per-value bounds. Returns the status: 0 or a row-error code.
  int ReadIntRow(RowSource rows, std::string& line, std::span<int32_t> dest, int& status,
                 char separator, int32_t minimum, int32_t maximum, const int32_t* lower,
                 const int32_t* upper, std::string* out, bool read = true);
  int ReadFloatRow(RowSource rows, std::string& line, std::span<float> dest, int& status,
                   char separator, float minimum, float maximum, const float* lower,
                   const float* upper, std::string* out, bool read = true);
  // Reads dest.size() one-character fields.
  int ReadCharRow(RowSource rows, std::string& line, std::span<char> dest, int& status,
                  char separator, std::string* out, bool read = true);
  // Reads a list of indices in [0, largestIndex] whose validity entry is not -1. The array
  // holds capacityFactor x count entries (the first count read). None when the row is empty
  // or too long; after a bad value the array is returned and `status` tells.
  std::optional<std::vector<int32_t>> ReadIndexRow(RowSource rows, std::string& line,
                                                   int capacityFactor, int largestIndex,
                                                   std::span<const int32_t> validity, int& count,
                                                   int& status, char separator, std::string* out);

  // Turns n short names of the line into positions (indices) or element numbers (numbers) in
  // the list; the skip name gives -1. Returns 0; ~i when name i is missing or not found, with
  // a message in `out` and `errorBuffer`; 1 - n without either output array. With a name
  // index of the list's short names (first position of each), names are found through it.
  int NamesToIndices(std::string_view line, ElemListView list, int32_t* indices, int32_t* numbers,
                     int n, char separator, int& count, std::string_view skipName,
                     std::string* out, std::string_view setText, std::string* errorBuffer,
                     const NameIndex* shortNames = nullptr);

  // Turns n short names of the line into positions in the list through a name index of its
  // short names; "-1" gives -1, refused (EmptyEntryError) unless allowEmpty. n <= 0 gives no
  // positions. 0 or NamesToIndices' result, with the message in `out`.
  int NamesToPositions(std::string_view line, ElemListView list, const NameIndex& index, int n,
                       char separator, std::vector<int32_t>& positions, std::string_view setText,
                       bool allowEmpty, std::string* out);

  // A row of one name (a record's key row): 0, or kTooMuchData after the kBadData row error
  // when the row holds another number of fields.
  int ParseNameRow(const std::string& line, char separator, std::string& name, std::string* out);

  // A row error where an element is needed but the row holds the empty entry "-1" at the
  // 0-based position: kNotValid with "Empty entry <-1> at position %d" (1-based) + set text.
  int EmptyEntryError(int position, std::string_view setText, std::string* out);

  // 0, kDuplicateShortName or kDuplicateFullName (message "Duplicate name <%s> in set of "
  // + set text in the error message buffer).
  int CheckDuplicateName(ElemListView list, std::string_view fullName, std::string_view shortName,
                         std::string_view setText);

  // Reads "stations.txt" into the station list. 0 or a negative code with its message in `out`.
  int ImportStations(char separator, std::string* out);

  // Replaces "errors.out" in the data directory by the text (deleting it when the text is
  // empty); with an operation name, the debug log also gets "%s %s\n".
  void WriteError(std::string_view text, std::string_view operation = {});
  // A failed step's message: kept as the latest error message and written by WriteError.
  void FailWith(const std::string& message, std::string_view operation) {
    ErrorMessage() = message;
    WriteError(message, operation);
  }

  // Forgets the latest row error, the messages and the line counter (a new import).
  void ResetErrorState();

  // State of the latest row error and of the table being read.
  int LastErrorCode() const { return lastCode_; }
  int LastValue() const { return lastValue_; }
  int LastLimit() const { return lastLimit_; }
  const ErrorArray& LastArray() const { return lastArray_; }
  const std::string& ErrorLine() const { return errorLine_; }
  const std::string& CurrentLine() const { return currentLine_; }
  const std::string& CurrentFile() const { return currentFile_; }
  std::string& Message() { return message_; }
  std::string& ErrorMessage() { return errorMessage_; }
  int LineCounter() const { return lineCounter_; }
  void SetLineCounter(int counter) { lineCounter_ = counter; }

 private:
  std::string RowSuffix(int code) const;
  std::string ArrayText(const ErrorArray& array) const;

  std::string dataDir_;
  std::vector<std::unique_ptr<TStation>> stations_;
  NameIndex stationShortNames_;
  NameIndex stationFullNames_;
  std::string errorLine_;
  std::string currentLine_;
  std::string currentFile_;
  std::string message_;
  std::string errorMessage_;
  int lastCode_ = 0;
  int lastValue_ = 0;
  int lastLimit_ = 0;
  ErrorArray lastArray_;
  int lineCounter_ = 0;
};

}  // namespace common
