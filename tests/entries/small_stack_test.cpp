// A caller's thread with a small stack (Python's threading.stack_size(65536), a daemon's
// worker pool): each entry plans its example there as anywhere, with nothing large on the
// stack.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <filesystem>
#include <string>

#include "common/testing/test_dir.h"

namespace fs = std::filesystem;

namespace {

using EntryFn = int (*)(const char*, const char*);

// One test case: the exported entry symbol, the shared library that holds it, and the example
// folder under EXAMPLES_DIR that supplies its data.
struct StackCase {
  const char* name;
  const char* library;
  const char* example;
};

// Makes gtest name a failing case by its entry instead of dumping the struct's bytes.
void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }

class SmallStack : public ::testing::TestWithParam<StackCase> {};

struct Call {
  EntryFn entry;
  std::string dir;
  // Starts at 1 so that the check fails if the thread never stores the entry's code.
  int result = 1;
};

TEST_P(SmallStack, AnEntryPlansOnAThreadOf64KiB) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' checks need stack of their own";
#endif
  const StackCase& c = GetParam();
  const fs::path data = testing_support::FreshTestDir() / "data";
  fs::create_directories(data);
  // Copies only the example's top-level entries, flat, into the fresh data folder.
  for (const auto& entry : fs::directory_iterator(fs::path(EXAMPLES_DIR) / c.example))
    fs::copy_file(entry.path(), data / entry.path().filename());
  void* library = dlopen(c.library, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // The data folder is also passed as the second argument to the entry.
  Call call{reinterpret_cast<EntryFn>(dlsym(library, c.name)), data.string()};
  ASSERT_NE(call.entry, nullptr);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // 65536 bytes is the 64 KiB the whole entry call must fit in.
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 65536), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* arg) -> void* {
                  auto* call = static_cast<Call*>(arg);
                  call->result = call->entry(call->dir.c_str(), call->dir.c_str());
                  return nullptr;
                },
                &call),
            0);
  // Joining before reading call.result is required, because the thread writes it and call lives on
  // this frame.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(call.result, 0);
}

INSTANTIATE_TEST_SUITE_P(Entries, SmallStack,
                         ::testing::Values(StackCase{"DEPORDER", DEPORDERLIB_PATH, "deporder"},
                                           StackCase{"FLEETPLAN", FLEETPLANLIB_PATH, "city"},
                                           StackCase{"BATTPLAN", BATTPLANLIB_PATH, "battery"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
