// A print of the result window into a PDF file that is there already, into a device or a
// FIFO, and with a temporary folder that has no room: the file itself gets the whole PDF or
// keeps its old content byte for byte, and keeps its names, owner, mode and attributes; a
// device is written in place; the temporary folder plays no part.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "common/testing/file_identity.h"
#include "common/testing/run_as.h"
#include "deporder/run_departure_order.h"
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
using testing_support::RunsAs;
using testing_support::TRunAs;

class ListWinPrintFile : public ::testing::Test {
 protected:
  void SetUp() override {
    client.resize(1000, 700);
    client.show();
  }
  // A report whose PDF is larger than 8 KB, or the report `text`.
  TListWin* Open(const std::string& text = shell_test::ReportText(300)) {
    dir.Write("solution.out", text);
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
  // The PDF of the window printed into a folder with room.
  std::string PrintedPdf(TListWin& window) {
    const std::string pdf = dir.File("fresh.pdf");
    fs::remove(pdf);
    Print(window, pdf);
    EXPECT_TRUE(modal.boxes.empty());
    return testing_support::ReadFile(pdf);
  }
  // A window on a report of rows whose PDF is as near to `bytes` as whole rows make it, just
  // below it or just above.
  TListWin* OpenPdfNear(size_t bytes, bool below) {
    int low = 1, high = 2000;  // the PDF of `low` rows is smaller than `bytes`, of `high` not
    while (high - low > 1) {
      const int middle = (low + high) / 2;
      (PrintedPdf(*Open(shell_test::ReportText(middle))).size() < bytes ? low : high) = middle;
    }
    return Open(shell_test::ReportText(below ? low : high));
  }
  // The one box of a print that failed, naming the file chosen and the system's reason.
  void ExpectFailureBox(const std::string& pdf, const std::string& reason = "No space left on device") const {
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.Text(0), "File <" + pdf + "> cannot be written.\n" + reason + ".");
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
// kept); with room, the file the link points to gets the whole new PDF and keeps its
// permissions. No temporary file is left in the PDF's folder.
TEST_F(ListWinPrintFile, APrintOverAPdfWritesItWholeOrLeavesItAsItWas) {
  if (!RunsAs(TRunAs::kNamespaceRoot)) return;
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
// shows the box, one that takes everything prints without a word, through a link as well, a
// FIFO hands the whole PDF to its reader, and one without a reader is refused with the box.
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

  // A FIFO without a reader: the box with the system's reason at once, the window never
  // waiting for one.
  const std::string lonely = dir.File("lonely.pdf");
  ASSERT_EQ(::mkfifo(lonely.c_str(), 0644), 0);
  {
    shell_test::TLateFifoReader late(lonely);
    Print(*window, lonely);
    EXPECT_FALSE(late.Came()) << "the print waited for a reader";
  }
  ExpectFailureBox(lonely, "No such device or address");
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(lonely)));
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

// The example's report as the departure-order run writes it, in a copy of the example in
// `folder`; empty when the run wrote none.
std::string ExampleReport(const fs::path& folder) {
  const fs::path data = folder / "example";
  fs::copy(fs::path(EXAMPLES_DIR) / "deporder", data, fs::copy_options::recursive);
  std::string dataDir = data.string();
  std::string settingsDir = data.string();
  std::string report;
  deporder::RunDepartureOrder(dataDir, settingsDir, false, &report);
  return report.empty() ? std::string() : testing_support::ReadFile(report);
}

// A print over a PDF on a file system filled to its last page, for every size of PDF that
// matters: a small report's, the example's real report's, and ones just below and just above
// Qt's write buffer (16 KiB), below which a buffered write fails only when it is flushed.
// Without room for the new PDF the box says why and the old PDF stays byte for byte; an old
// file that holds room enough takes the new PDF whole although nothing fits beside it; a new
// file that does not fit is not left behind. Nothing is ever left beside the file.
TEST_F(ListWinPrintFile, OnAFullDiskTheOldPdfSurvivesOrTheNewOneTakesItsPlace) {
  if (!RunsAs(TRunAs::kNamespaceRoot)) return;
  const std::string example = ExampleReport(dir.path());
  ASSERT_FALSE(example.empty());
  const struct {
    const char* what;
    std::function<TListWin*()> open;
    size_t low, high;  // the PDF's size is within
  } reports[] = {
      {"a small report", [&] { return Open(shell_test::ReportText(20)); }, 0, 16384},
      {"the example's report", [&] { return Open(example); }, 0, 1 << 20},
      {"a PDF just below 16 KiB", [&] { return OpenPdfNear(16384, true); }, 16384 - 1024, 16383},
      {"a PDF just above 16 KiB", [&] { return OpenPdfNear(16384, false); }, 16385, 16384 + 1024},
  };
  enum TOld { kSmallPdf, kLargerFile, kNoFile };
  int number = 0;
  for (const auto& report : reports) {
    TListWin* window = report.open();
    ASSERT_TRUE(window);
    const std::string fresh = PrintedPdf(*window);
    SCOPED_TRACE(std::string(report.what) + ", a PDF of " + std::to_string(fresh.size()) + " bytes");
    ASSERT_TRUE(IsWholePdf(fresh));
    EXPECT_GE(fresh.size(), report.low);
    EXPECT_LE(fresh.size(), report.high);
    for (const TOld old : {kSmallPdf, kLargerFile, kNoFile}) {
      SCOPED_TRACE(old == kSmallPdf ? "over a small PDF" : old == kLargerFile ? "over a larger file" : "a new file");
      TTinyFileSystem small(dir.path() / ("disk" + std::to_string(++number)), 128);
      ASSERT_TRUE(small.Mounted()) << small.Error();
      const std::string pdf = (small.Path() / "old.pdf").string();
      const std::string before = old == kSmallPdf ? kOldPdf : std::string(fresh.size() + 5000, 'x');
      if (old != kNoFile) testing_support::WriteFile(pdf, before);
      const testing_support::TFileIdentity identity = testing_support::IdentityOf(pdf);
      small.Fill();
      const std::set<std::string> names = NamesIn(small.Path());

      Print(*window, pdf);
      if (old == kLargerFile) {
        EXPECT_TRUE(modal.boxes.empty()) << (modal.boxes.empty() ? "" : modal.Text(0));
        const std::string after = testing_support::ReadFile(pdf);
        EXPECT_TRUE(IsWholePdf(after)) << after.size() << " bytes";
        EXPECT_EQ(shell_test::PdfPageCount(after), shell_test::PdfPageCount(fresh));
        EXPECT_EQ(testing_support::IdentityOf(pdf), identity);
      } else {
        ExpectFailureBox(pdf);
        if (old == kSmallPdf) {
          EXPECT_TRUE(testing_support::ReadFile(pdf) == kOldPdf) << "now " << fs::file_size(pdf) << " bytes";
        }
      }
      EXPECT_EQ(NamesIn(small.Path()), names);
    }
  }
}

// A print over a file keeps everything of it but its content: both names of a hard link see
// the new PDF, a symbolic link stays a link to it, a name of 250 bytes is printed into, and
// the owner, group, mode, an attribute and an ACL stay. A link in a loop is refused with the
// reason, and nothing is put in its place.
TEST_F(ListWinPrintFile, APrintKeepsTheFileItsLinksModeAndAttributes) {
  TListWin* window = Open();
  ASSERT_TRUE(window);
  const std::string target = dir.File("target.pdf");
  const std::string longName = dir.File(std::string(246, 'n') + ".pdf");
  const struct {
    const char* what;
    std::function<std::string()> make;  // makes the files; returns the name chosen
    std::string file;                   // the file that the name leads to
    std::string reason;                 // of the box; none when it prints
  } cases[] = {
      {"a second hard link", [&] {
         fs::create_hard_link(target, dir.File("second.pdf"));
         return dir.File("second.pdf");
       }, target, ""},
      {"a symbolic link", [&] {
         fs::create_symlink("target.pdf", dir.File("link.pdf"));
         return dir.File("link.pdf");
       }, target, ""},
      {"a name of 250 bytes", [&] {
         fs::rename(target, longName);
         return longName;
       }, longName, ""},
      {"a file with its mode, an attribute and an ACL", [&] {
         fs::permissions(target, fs::perms(0640));
         EXPECT_EQ(::setxattr(target.c_str(), "user.note", "kept", 4, 0), 0) << std::strerror(errno);
         const std::string acl = testing_support::AclGivingUser(65534);
         EXPECT_EQ(::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0)
             << std::strerror(errno);
         return target;
       }, target, ""},
      {"a link in a loop", [&] {
         fs::create_symlink("l2.pdf", dir.File("l1.pdf"));
         fs::create_symlink("l1.pdf", dir.File("l2.pdf"));
         return dir.File("l1.pdf");
       }, target, "Too many levels of symbolic links"},
  };
  const fs::path folder = dir.path();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"target.pdf", "second.pdf", "link.pdf", "l1.pdf", "l2.pdf"}) fs::remove(folder / name);
    fs::remove(longName);
    testing_support::WriteFile(target, kOldPdf);
    const std::string chosen = c.make();
    const fs::file_type kind = fs::symlink_status(chosen).type();
    const testing_support::TFileIdentity identity = testing_support::IdentityOf(c.file);
    const std::set<std::string> names = NamesIn(folder);

    Print(*window, chosen);
    const std::string after = testing_support::ReadFile(c.file);
    if (c.reason.empty()) {
      EXPECT_TRUE(modal.boxes.empty()) << (modal.boxes.empty() ? "" : modal.Text(0));
      EXPECT_TRUE(IsWholePdf(after));
      EXPECT_TRUE(testing_support::ReadFile(chosen) == after) << "the name chosen sees other content";
    } else {
      ExpectFailureBox(chosen, c.reason);
      EXPECT_TRUE(after == kOldPdf);
    }
    EXPECT_EQ(testing_support::IdentityOf(c.file), identity);
    EXPECT_EQ(fs::symlink_status(chosen).type(), kind);
    EXPECT_EQ(NamesIn(folder), names);
  }
}

// As an ordinary user: a writable PDF in a folder where no file may be added (another user's
// shared folder) is printed over; a PDF that may not be written gives the box with the reason
// and stays as it was.
TEST_F(ListWinPrintFile, AFolderThatTakesNoNewFileStillTakesAPrintIntoItsFile) {
  if (!RunsAs(TRunAs::kOrdinaryUser)) return;
  TListWin* window = Open();
  ASSERT_TRUE(window);
  const fs::path locked = dir.path() / "locked";
  fs::create_directories(locked);
  testing_support::WriteFile(locked / "writable.pdf", kOldPdf);
  testing_support::WriteFile(locked / "read-only.pdf", kOldPdf);
  fs::permissions(locked / "read-only.pdf", fs::perms(0444));
  fs::permissions(locked, fs::perms(0555));

  Print(*window, (locked / "writable.pdf").string());
  EXPECT_TRUE(modal.boxes.empty()) << (modal.boxes.empty() ? "" : modal.Text(0));
  EXPECT_TRUE(IsWholePdf(testing_support::ReadFile(locked / "writable.pdf")));
  Print(*window, (locked / "read-only.pdf").string());
  ExpectFailureBox((locked / "read-only.pdf").string(), "Permission denied");
  EXPECT_TRUE(testing_support::ReadFile(locked / "read-only.pdf") == kOldPdf);
  EXPECT_EQ(NamesIn(locked), (std::set<std::string>{"read-only.pdf", "writable.pdf"}));
  fs::permissions(locked, fs::perms(0755));
}

// A file system laid over a folder while it lives.
class TCovered {
 public:
  explicit TCovered(const char* folder) : folder_(folder) {
    covered_ = ::mount("tmpfs", folder, "tmpfs", MS_NOSUID | MS_NODEV, "size=16k") == 0;
  }
  ~TCovered() {
    if (covered_) ::umount2(folder_, MNT_DETACH);
  }
  TCovered(const TCovered&) = delete;
  TCovered& operator=(const TCovered&) = delete;
  bool Covered() const { return covered_; }

 private:
  const char* folder_;
  bool covered_ = false;
};

// Without /proc (a chroot, a small container) a print still reaches its file whole; the
// drawing then takes a file in the temporary folder, which is gone afterwards.
TEST_F(ListWinPrintFile, WithoutProcAPrintStillReachesItsFile) {
  if (!RunsAs(TRunAs::kNamespaceRoot)) return;
  TListWin* window = Open();
  ASSERT_TRUE(window);
  const fs::path temporary = dir.path() / "temporary";
  fs::create_directories(temporary);
  const std::string pdf = dir.File("solution.pdf");
  testing_support::WriteFile(pdf, kOldPdf);
  {
    const TCovered noProc("/proc");
    ASSERT_TRUE(noProc.Covered()) << std::strerror(errno);
    ASSERT_FALSE(fs::exists("/proc/self"));
    const TTemporaryFolder folder(temporary.string());
    Print(*window, pdf);
  }
  EXPECT_TRUE(modal.boxes.empty()) << (modal.boxes.empty() ? "" : modal.Text(0));
  EXPECT_TRUE(IsWholePdf(dir.Read("solution.pdf")));
  EXPECT_TRUE(fs::is_empty(temporary));
}

}  // namespace
}  // namespace shell
