// Files that fail the way a player's do: one left unreadable by a run with
// other rights, and a disk that fills up while a file is written.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <stdexcept>
#include <string>

// For its scope, Path cannot be read: its mode is 0, and since root reads
// every file whatever its mode, a root test runs as "nobody" meanwhile.
// Folder (the one Path is in) is opened to everyone, so that writing beside
// the file is still allowed.
class TUnreadableFile {
 public:
  TUnreadableFile(const std::string& folder, const std::string& path) : path_(path) {
    if (::chmod(folder.c_str(), 0777) != 0 || ::chmod(path.c_str(), 0) != 0)
      throw std::runtime_error("cannot change the modes of " + path);
    if (::geteuid() == 0) {
      if (::setegid(65534) != 0 || ::seteuid(65534) != 0) throw std::runtime_error("cannot become nobody");
      root_ = true;
    }
  }
  ~TUnreadableFile() {
    if (root_ && (::seteuid(0) != 0 || ::setegid(0) != 0)) std::terminate();
    ::chmod(path_.c_str(), 0644);
  }
  TUnreadableFile(const TUnreadableFile&) = delete;
  TUnreadableFile& operator=(const TUnreadableFile&) = delete;

 private:
  std::string path_;
  bool root_ = false;
};

// For its scope no file can grow past Bytes: a write beyond fails with
// EFBIG, as it would on a full disk.
class TFullDisk {
 public:
  explicit TFullDisk(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, previous_);
  }
  TFullDisk(const TFullDisk&) = delete;
  TFullDisk& operator=(const TFullDisk&) = delete;

 private:
  rlimit old_{};
  sighandler_t previous_ = SIG_DFL;
};
