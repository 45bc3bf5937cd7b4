#pragma once
// What a file is besides its content, for tests of writes that must change nothing else.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

namespace testing_support {

// Everything of a file but its content: what a write into it must keep.
struct TFileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  nlink_t links = 0;
  std::map<std::string, std::string> attributes;  // ACLs among them
  bool operator==(const TFileIdentity&) const = default;
};

inline TFileIdentity IdentityOf(const std::string& path) {
  TFileIdentity identity;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return identity;
  identity = {st.st_dev, st.st_ino, st.st_uid, st.st_gid, st.st_mode, st.st_nlink, {}};
  std::string names(65536, '\0');
  const ssize_t size = ::listxattr(path.c_str(), names.data(), names.size());
  for (size_t at = 0; size > 0 && at < static_cast<size_t>(size); at = names.find('\0', at) + 1) {
    const std::string name = names.c_str() + at;
    std::string value(65536, '\0');
    const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    value.resize(got > 0 ? static_cast<size_t>(got) : 0);
    identity.attributes[name] = value;
  }
  return identity;
}

inline std::ostream& operator<<(std::ostream& out, const TFileIdentity& f) {
  out << "inode " << f.ino << ", owner " << f.uid << ":" << f.gid << ", mode " << std::oct << f.mode << std::dec
      << ", links " << f.links << ", attributes";
  for (const auto& [name, value] : f.attributes) out << " " << name << "(" << value.size() << ")";
  return out;
}

// An access ACL as the kernel stores it: owner rw, user `uid` rw, group r, mask rw, others r.
inline std::string AclGivingUser(uint32_t uid) {
  std::string acl;
  const auto put = [&acl](uint32_t value, int bytes) {
    for (int b = 0; b < bytes; ++b) acl += static_cast<char>((value >> (8 * b)) & 0xff);
  };
  put(2, 4);  // version
  const struct {
    uint16_t tag, perm;
    uint32_t id;
  } entries[] = {{0x01, 6, ~0u}, {0x02, 6, uid}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 4, ~0u}};
  for (const auto& e : entries) {
    put(e.tag, 2);
    put(e.perm, 2);
    put(e.id, 4);
  }
  return acl;
}

}  // namespace testing_support
