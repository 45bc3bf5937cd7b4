#include "platform/entry_lock.h"

namespace platform {

std::unique_lock<std::mutex> LockEntry() {
  static std::mutex entry;
  return std::unique_lock<std::mutex>(entry);
}

}  // namespace platform
