// A print of the result window into a PDF file that is there already, into a device or a
// FIFO, and with a temporary folder that has no room: the file is replaced by a whole PDF or
// left as it was, a device is written in place, and the temporary folder plays no part.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "shell/core/print_file.h"
#include "shell/list_win.h"
#include "shell/tests/file_system_limits.h"
#include "shell/tests/shell_test_support.h"
#include "shell/trans_client.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using shell_test::TModalRecorder;
using shell_test::TTinyFileSystem;

class ListWinPrintFile : public ::testing::Test {
 protected:
  void SetUp() override {
    client.resize(1000, 700);
    client.show();
  }
  // A report whose PDF is larger than 8 KB.
  TListWin* Open() {
    dir.Write("solution.out", shell_test::ReportText(300));
    int code = -7;
    TListWin* window = client.OpenView("Results of optimization", dir.File("solution.out"), false, code);
    EXPECT_EQ(code, 0);
    return window;
  }
  void Print(TListWin& window, const std::string& pdf) {
    modal.boxes.clear();
    shell_test::PrintInto(pdf);
    window.CmPrint();
  }
  // The one box of a print that failed, naming the file chosen.
  void ExpectFailureBox(const std::string& pdf) const {
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.Text(0), "File <" + pdf + "> cannot be written.");
  }

  testing_support::TempDir dir{"print_file"};
  TModalRecorder modal;
  TTransClient client;
};

// The names in a folder: a temporary file left behind shows here.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A small whole PDF: the printout a print over it replaces.
const std::string kOldPdf =
    "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\nxref\n0 2\n0000000000 65535 f \n"
    "0000000009 00000 n \ntrailer\n<< /Size 2 /Root 1 0 R >>\nstartxref\n45\n%%EOF\n";

// A print over a PDF that is there: on a file system without room for the new one, the box
// names the file chosen and the old PDF stays byte for byte, also through a link (the link
// kept); with room, the file the link points to is replaced by the whole new PDF and keeps
// its permissions. No temporary file is left in the PDF's folder.
TEST_F(ListWinPrintFile, APrintOverAPdfReplacesItWholeOrLeavesItAsItWas) {
  ASSERT_TRUE(IsWholePdf(kOldPdf));
  TListWin* window = Open();
  ASSERT_TRUE(window);
  enum TLink { kNone, kBeside, kInside };  // the file chosen: the PDF, a link in another folder or in its own
  const struct {
    const char* what;
    bool room;  // else the PDF's folder is a file system of 8 KB: no room for the new one
    TLink link;
  } cases[] = {
      {"a PDF on a full file system", false, kNone},
      {"a link to a PDF on a full file system", false, kBeside},
      {"a link on the full file system itself", false, kInside},
      {"a PDF with room", true, kNone},
      {"a link to a PDF with room", true, kBeside},
  };
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir.path() / ("folder" + std::to_string(++number));
    std::optional<TTinyFileSystem> small;
    if (c.room) {
      fs::create_directories(folder);
    } else {
      small.emplace(folder);
      if (!small->Mounted()) GTEST_SKIP() << "no file system of 8 KB can be mounted here: " << small->Error();
    }
    const std::string target = (folder / "old.pdf").string();
    testing_support::WriteFile(target, kOldPdf);
    fs::permissions(target, mode);
    const std::string chosen = c.link == kNone     ? target
                               : c.link == kBeside ? dir.File("link" + std::to_string(number) + ".pdf")
                                                   : (folder / "link.pdf").string();
    if (c.link != kNone) fs::create_symlink(target, chosen);
    const std::set<std::string> names = NamesIn(folder);

    Print(*window, chosen);
    const std::string after = testing_support::ReadFile(target);
    if (c.room) {
      EXPECT_TRUE(modal.boxes.empty());
      EXPECT_TRUE(IsWholePdf(after));
      EXPECT_GT(shell_test::PdfPageCount(after), 1);
    } else {
      ExpectFailureBox(chosen);
      EXPECT_TRUE(after == kOldPdf) << "now " << after.size() << " bytes";
    }
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, mode);
    if (c.link != kNone) {
      EXPECT_TRUE(fs::is_symlink(chosen));
      EXPECT_EQ(fs::read_symlink(chosen), target);
    }
    EXPECT_EQ(NamesIn(folder), names);
  }
}

// The device at `original` made anew as `copy`, so that a print that wrongly replaced it would
// never touch the machine's own; the original itself where no device can be made (a process
// that may not make one may not replace the original either).
std::string DeviceLike(const std::string& original, const std::string& copy) {
  struct stat st {};
  if (::stat(original.c_str(), &st) == 0 && ::mknod(copy.c_str(), S_IFCHR | 0666, st.st_rdev) == 0) return copy;
  return original;
}

// The device number of a character device; nullopt for anything else.
std::optional<dev_t> DeviceNumber(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return std::nullopt;
  return st.st_rdev;
}

// A device or a FIFO is written in place and stays what it was: a device that takes nothing
// shows the box, one that takes everything prints without a word, through a link as well, and
// a FIFO hands the whole PDF to its reader.
TEST_F(ListWinPrintFile, ADeviceOrAFifoIsWrittenInPlaceAndNeverReplaced) {
  TListWin* window = Open();
  ASSERT_TRUE(window);
  const struct {
    const char* what;
    const char* original;
    bool takes;  // the device takes what is written
    bool link;   // chosen through a link
  } cases[] = {
      {"a device that takes nothing", "/dev/full", false, false},
      {"a link to a device that takes nothing", "/dev/full", false, true},
      {"a device that takes everything", "/dev/null", true, false},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string device = DeviceLike(c.original, dir.File("device" + std::to_string(++number)));
    const std::optional<dev_t> before = DeviceNumber(device);
    ASSERT_TRUE(before);
    const std::string chosen = c.link ? dir.File("link" + std::to_string(number) + ".pdf") : device;
    if (c.link) fs::create_symlink(device, chosen);
    Print(*window, chosen);
    if (c.takes) {
      EXPECT_TRUE(modal.boxes.empty());
    } else {
      ExpectFailureBox(chosen);
    }
    EXPECT_EQ(DeviceNumber(device), before);
    if (c.link) {
      EXPECT_EQ(fs::read_symlink(chosen), device);
    }
  }

  // The FIFO's reader is open before the print, with room in the pipe for the whole PDF.
  const std::string fifo = dir.File("pipe.pdf");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ::fcntl(reader, F_SETPIPE_SZ, 1 << 20);
  Print(*window, fifo);
  std::string got;
  char buffer[65536];
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
  ::close(reader);
  EXPECT_TRUE(modal.boxes.empty());
  EXPECT_TRUE(IsWholePdf(got)) << got.size() << " bytes";
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
}

// TMPDIR while it lives.
class TTemporaryFolder {
 public:
  explicit TTemporaryFolder(const std::string& folder) {
    if (const char* before = std::getenv("TMPDIR")) before_ = before;
    ::setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TTemporaryFolder() {
    if (before_) {
      ::setenv("TMPDIR", before_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  TTemporaryFolder(const TTemporaryFolder&) = delete;
  TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;

 private:
  std::optional<std::string> before_;
};

// The temporary folder plays no part in a print: one that is full, that cannot be written or
// that is missing leaves a print into a folder with room whole and without a box.
TEST_F(ListWinPrintFile, ATemporaryFolderWithoutRoomPlaysNoPart) {
  TListWin* window = Open();
  ASSERT_TRUE(window);
  TTinyFileSystem small(dir.path() / "full-tmp");
  if (small.Mounted()) small.Fill();
  const struct {
    const char* what;
    std::string folder;
  } cases[] = {
      {"a full temporary folder", small.Mounted() ? small.Path().string() : std::string()},
      {"a temporary folder that cannot be written", shell_test::NotWritableDirectory(dir)},
      {"a missing temporary folder", dir.File("missing-tmp")},
  };
  for (const auto& c : cases) {
    if (c.folder.empty()) continue;  // none such on this machine
    SCOPED_TRACE(c.what);
    const std::string pdf = dir.File("solution.pdf");
    fs::remove(pdf);
    {
      const TTemporaryFolder temporary(c.folder);
      Print(*window, pdf);
    }
    EXPECT_TRUE(modal.boxes.empty()) << (modal.boxes.empty() ? "" : modal.Text(0));
    EXPECT_TRUE(IsWholePdf(dir.Read("solution.pdf")));
  }
}

}  // namespace
}  // namespace shell
