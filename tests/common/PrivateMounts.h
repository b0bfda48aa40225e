#pragma once
// File systems of a test's own: a private mount namespace in which small tmpfs mounts can
// be made full or read-only without touching the machine's. Root (as the tests run in CI)
// gets one directly; another user gets one inside a user namespace of its own, where it
// is root too. Where the system allows neither, the tests that need it are skipped.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// Enters a private mount namespace: mounts made afterwards are seen by this process (and
// its children) alone and vanish with it. Call it while the process has one thread (a
// user namespace cannot be entered otherwise), before any GUI or thread is started.
// False when the system allows no namespace here.
inline bool EnterPrivateMountNamespace() {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  // Nothing mounted here is propagated back to the machine's namespace.
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A tmpfs on `at` (an existing folder) with mount `options` such as "size=64k".
inline std::error_code MountTmpfs(const std::filesystem::path& at, const char* options) {
  if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options) != 0) return {errno, std::generic_category()};
  return {};
}

// The file system mounted on `at` made read-only (its files stay readable).
inline std::error_code RemountReadOnly(const std::filesystem::path& at) {
  if (::mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    return {errno, std::generic_category()};
  return {};
}

inline void Unmount(const std::filesystem::path& at) { ::umount2(at.c_str(), MNT_DETACH); }

// Fills the file system that will hold `file` to the last byte with that one file.
inline void FillFileSystem(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  while (::write(fd, "f", 1) == 1) {
  }
  ::close(fd);
}
