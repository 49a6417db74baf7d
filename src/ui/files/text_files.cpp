#include "ui/files/text_files.hpp"

#include "ui/files/utf8_text.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <system_error>
#include <utility>

namespace ui {
namespace {

// What the user reads for a failed system call.
std::string reasonOf(int error) {
  switch (error) {
    case ENOENT:
      return "ファイルがありません";
    case EISDIR:
      return "同じ名前のフォルダーがあります";
    case ENOTDIR:
      return "フォルダーではありません";
    case EACCES:
    case EPERM:
      return "アクセスが拒否されました";
    case ENAMETOOLONG:
      return std::string(nameTooLong);
    case EINVAL:
    case EILSEQ:
      return "この名前は使えません";
    case ENOSPC:
    case EDQUOT:
      return "ディスクに空きがありません";
    case EROFS:
      return "書き込みできない場所です";
    case ELOOP:
      return "シンボリックリンクが循環しています";
    default:
      return "エラー: " + std::generic_category().message(error);
  }
}

[[noreturn]] void fail(int error) { throw FileError(reasonOf(error)); }

// A file descriptor, closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd& operator=(Fd&&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the error that close() gives (a write that failed late).
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

std::string withoutByteOrderMark(std::string text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

std::string crLfAsLf(std::string text) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    text[out++] = text[i];
  }
  text.resize(out);
  return text;
}

// Creates `folder` when missing; it must be a folder afterwards.
void ensureFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0777) == 0) return;
  const int error = errno;
  struct stat st {};
  if (error == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  throw FileError("フォルダー「" + folder + "」を作れません（" +
                  (error == EEXIST ? std::string("フォルダーではありません") : reasonOf(error)) +
                  "）");
}

// A new, hidden temporary file in `folder`, opened for writing, or the error that kept it
// from being made. Its name never ends in a board file's extension, so listings never take
// it for a board.
struct TemporaryFile {
  std::string path;
  Fd fd{-1};
  int error = 0;
};
TemporaryFile createTemporaryFile(const std::string& folder) {
  std::random_device device;
  std::uniform_int_distribution<std::uint64_t> pick;
  for (int attempt = 0;; ++attempt) {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(pick(device)));
    std::string path = folder + "/.saving-" + suffix;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return {std::move(path), Fd(fd)};
    if (errno != EEXIST || attempt == 8) return {{}, Fd(-1), errno};
  }
}

// The folder part of a path ("." for a bare name).
std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that a write of `path` reaches: the end of its chain of symbolic links, which
// need not exist yet (a dangling link creates its target). A chain longer than the system
// follows is a loop.
std::string linkTarget(std::string path) {
  constexpr int maxLinks = 40;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return path;
      fail(errno);
    }
    if (!S_ISLNK(st.st_mode)) return path;
    if (links == maxLinks) fail(ELOOP);
    std::string to(static_cast<std::size_t>(st.st_size) + 1, '\0');
    const ssize_t size = ::readlink(path.c_str(), to.data(), to.size());
    if (size < 0) fail(errno);
    // The link changed under us: read it again.
    if (static_cast<std::size_t>(size) == to.size()) continue;
    to.resize(static_cast<std::size_t>(size));
    path = to.starts_with('/') ? to : parentOf(path) + "/" + to;
  }
}

// The file a save replaces, opened for writing, so that the system's own access rules (modes,
// root, ACLs, immutable files) decide whether it may be written.
struct ExistingFile {
  Fd fd;
  struct stat status;
};

// Nothing when there is no file at `target`. Anything there but a regular file is refused
// before it is opened, so a FIFO or a device is never opened, and never blocks.
std::optional<ExistingFile> openForReplacing(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    fail(errno);
  }
  if (S_ISDIR(st.st_mode)) fail(EISDIR);
  if (!S_ISREG(st.st_mode)) throw FileError("通常のファイルではありません");
  Fd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) fail(errno);
  if (::fstat(fd.get(), &st) != 0) fail(errno);
  if (!S_ISREG(st.st_mode)) throw FileError("通常のファイルではありません");
  return ExistingFile{std::move(fd), st};
}

bool deniesAccess(int error) { return error == EACCES || error == EPERM; }

// The replacement keeps the replaced file's permission bits, and its owner and group as far
// as the system lets us set them. Only a courtesy: the save goes on without them.
void keepOwnerAndMode(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Ours, then: the group too is one we may not give away.
  }
  // After the owner, which clears the set-user and set-group bits.
  ::fchmod(fd, old.st_mode & 07777);
}

// Writes all of `text`; 0 or the error.
int writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Writes the file where it is: emptied, written and flushed. Not atomic, so only for a file
// that cannot be replaced.
void writeInPlace(Fd& fd, std::string_view text) {
  int error = ::ftruncate(fd.get(), 0) == 0 ? 0 : errno;
  if (error == 0) error = writeAll(fd.get(), text);
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  if (const int closed = fd.close(); error == 0) error = closed;
  if (error != 0) fail(error);
}

}  // namespace

std::vector<std::string> listFolder(const std::string& folder) {
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) {
    if (errno == ENOENT) return {};
    fail(errno);
  }
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (!entry) {
      if (errno != 0) fail(errno);
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !isValidUtf8(name)) continue;
    names.emplace_back(name);
  }
  std::reverse(names.begin(), names.end());
  return names;
}

std::string readTextFile(const std::string& path) {
  // Non-blocking, so that a FIFO in the folder cannot hold the window up.
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) fail(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) fail(errno);
  if (S_ISDIR(st.st_mode)) fail(EISDIR);
  if (!S_ISREG(st.st_mode)) throw FileError("通常のファイルではありません");
  const std::string tooLarge = "ファイルが大きすぎます（1 MiB まで）";
  if (static_cast<std::uintmax_t>(st.st_size) > maxTextFileBytes) throw FileError(tooLarge);
  // Read to the end but never past the limit, whatever the size said.
  std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (bytes.size() > maxTextFileBytes) throw FileError(tooLarge);
      bytes.resize(std::min(bytes.size() * 2, maxTextFileBytes + 1));
    }
    const ssize_t got = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  bytes.resize(used);
  std::string text = withoutByteOrderMark(std::move(bytes));
  if (!isValidUtf8(text)) throw FileError("UTF-8 のテキストではありません");
  return crLfAsLf(std::move(text));
}

void writeTextFile(const std::string& folder, const std::string& path, std::string_view text) {
  ensureFolder(folder);
  // A write lands where a plain write of `path` would: through its links, on a file that
  // must be a regular one and that the system lets us open for writing.
  const std::string target = linkTarget(path);
  std::optional<ExistingFile> existing = openForReplacing(target);

  TemporaryFile temporary = createTemporaryFile(parentOf(target));
  if (temporary.error != 0) {
    // A folder that takes no new files still lets a writable file be written where it is.
    if (existing && deniesAccess(temporary.error)) return writeInPlace(existing->fd, text);
    fail(temporary.error);
  }
  if (existing) keepOwnerAndMode(temporary.fd.get(), existing->status);
  int error = writeAll(temporary.fd.get(), text);
  if (error == 0 && ::fsync(temporary.fd.get()) != 0) error = errno;
  if (const int closed = temporary.fd.close(); error == 0) error = closed;
  if (error == 0 && ::rename(temporary.path.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.path.c_str());
    // A sticky folder may refuse to replace another user's file that we may write.
    if (existing && deniesAccess(error)) return writeInPlace(existing->fd, text);
    fail(error);
  }
  // The rename itself reaches the disk with the folder's entry list.
  if (const Fd dir(::open(parentOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      dir.get() >= 0) {
    ::fsync(dir.get());
  }
}

}  // namespace ui
