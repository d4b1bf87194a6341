/*
 * Maps Windows-style names to files on a case-sensitive file system and takes such names apart.
 * NativePath tries the path as written first and only then walks it part by part, asking a shared
 * index of folder contents for a name that differs in case. That index is the only state kept
 * between calls, and a mutex guards it. The remaining functions work on the string alone or ask
 * the system afresh.
 */
#include "platform/Path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

bool IsDelim(char c) { return c == '\\' || c == '/'; }

// Folds only A to Z, so the bytes of multibyte UTF-8 characters pass unchanged and the locale
// plays no part.
std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

struct FolderIndex {
  struct timespec mtime {};
  std::map<std::string, std::string> names;  // lower-cased -> as on disk
};

class IndexCache {
 public:
  // The entry of Folder whose name matches Name without regard to case, or "".
  std::string Find(const std::string& folder, const std::string& name) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    FolderIndex& idx = cache_[folder];
    // The index is rebuilt when the folder's modification time differs from the one noted, even by
    // nanoseconds. An empty index is also read again, which covers an entry just created by the
    // lookup above and a folder that could not be opened.
    if (idx.mtime.tv_sec != st.st_mtim.tv_sec || idx.mtime.tv_nsec != st.st_mtim.tv_nsec || idx.names.empty()) {
      idx.names.clear();
      idx.mtime = st.st_mtim;
      if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
          std::string n = e->d_name;
          if (n == "." || n == "..") continue;
          // On a clash the first name in sorted order wins, so lookups are stable.
          auto [it, inserted] = idx.names.emplace(Lower(n), n);
          if (!inserted && n < it->second) it->second = n;
        }
        ::closedir(d);
      }
    }
    auto it = idx.names.find(Lower(name));
    return it == idx.names.end() ? std::string() : it->second;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, FolderIndex> cache_;
};

IndexCache& Cache() {
  static IndexCache cache;
  return cache;
}

bool Exists(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

// A colon counts as a delimiter too, so "C:a.txt" splits after the colon. The counter runs one
// above the index, which keeps the unsigned value from wrapping below zero.
size_t LastDelim(const std::string& path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsDelim(path[i - 1]) || path[i - 1] == ':') return i - 1;
  return std::string::npos;
}

}  // namespace

std::string NativePath(const std::string& folder, const std::string& windowsPath) {
  std::string rel = windowsPath;
  std::replace(rel.begin(), rel.end(), '\\', '/');
  std::string base;
  if (!rel.empty() && rel[0] == '/') {
    base = "/";
  } else {
    base = folder.empty() ? std::string("./") : folder;
    if (base.back() != '/') base += '/';
  }
  std::string direct = (rel.empty() || rel[0] != '/') ? base + rel : rel;
  if (Exists(direct)) return direct;

  // Walk the components, matching each without regard to case.
  std::string cur = base == "/" ? std::string("/") : base;
  std::vector<std::string> parts;
  size_t start = 0;
  // Empty parts from doubled or trailing slashes are dropped: "a//b/" gives a and b. After the
  // last part start becomes size + 1, which ends the loop.
  while (start <= rel.size()) {
    size_t end = rel.find('/', start);
    if (end == std::string::npos) end = rel.size();
    if (end > start) parts.push_back(rel.substr(start, end - start));
    start = end + 1;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string exact = cur + part;
    std::string next;
    // An exact name wins over one that differs in case. The dot names go through unchecked because
    // the index leaves them out.
    if (part == "." || part == ".." || Exists(exact)) {
      next = exact;
    } else {
      std::string found = Cache().Find(cur, part);
      if (found.empty()) return direct;  // not there: the path as written
      next = cur + found;
    }
    cur = (i + 1 < parts.size()) ? next + "/" : next;
  }
  return cur;
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
  size_t delim = LastDelim(path);
  size_t dot = path.rfind('.');
  // A dot before the last delimiter belongs to a folder. In "v1.2\save" the dot is at 2 and the
  // delimiter at 4, so the extension is appended rather than replacing ".2\save".
  if (dot != std::string::npos && (delim == std::string::npos || dot > delim)) return path.substr(0, dot) + ext;
  return path + ext;
}

std::string ExtractFileExt(const std::string& path) {
  size_t delim = LastDelim(path);
  size_t dot = path.rfind('.');
  if (dot != std::string::npos && (delim == std::string::npos || dot > delim)) return path.substr(dot);
  return {};
}

std::string ExtractFilePath(const std::string& path) {
  size_t delim = LastDelim(path);
  return delim == std::string::npos ? std::string() : path.substr(0, delim + 1);
}

std::string ExtractFileName(const std::string& path) {
  size_t delim = LastDelim(path);
  return delim == std::string::npos ? path : path.substr(delim + 1);
}

bool FileExists(const std::string& nativePath) {
  struct stat st {};
  return ::stat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& nativePath) {
  struct stat st {};
  return ::stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ExecutableFolder() {
  std::vector<char> buf(4096);
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "./";
  // readlink writes no terminating null, so the length it returned sets the end of the string.
  std::string p(buf.data(), static_cast<size_t>(n));
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string("./") : p.substr(0, slash + 1);
}
