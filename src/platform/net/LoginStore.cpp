/*
 * Keeps server logins in a text file with one record per line: the server, a tab and the login,
 * both fields in hex. The file store holds no logins in memory between calls. Get and Put each
 * read the whole file into a map, and Put writes the whole map back through a temporary file that
 * is renamed over the old one. The program shares one store, which GetLoginStore creates when none
 * is installed; SetLoginStore swaps it and hands the previous one to the caller.
 */
#include "platform/net/LoginStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>

#include <cerrno>
#include <map>
#include <utility>

#include "platform/files/Profile.h"

namespace vn {
namespace {

// Each field is written as the hex digits of its bytes, so no byte of a login can break a record.
std::string Encode(const std::string& text) { return QByteArray::fromStdString(text).toHex().toStdString(); }

std::string Decode(const std::string& text) { return QByteArray::fromHex(QByteArray::fromStdString(text)).toStdString(); }

// "/a/b" gives "/a", a bare "b" gives ".", and "/b" gives an empty text, which MakeFolders takes
// as the end of its climb.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Makes the folders of a path that are missing, each readable by the user alone.
bool MakeFolders(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::string parent = FolderOf(folder);
  // mkdir makes one level only, so for "/a/b/c" the parents "/a" and "/a/b" come first. The climb
  // ends at "." for a relative path and at the empty text for an absolute one.
  if (parent != folder && parent != "." && !parent.empty() && !MakeFolders(parent)) return false;
  // EEXIST counts as success because another process may have made the folder since the stat
  // above.
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// write may take fewer bytes than asked, so the loop goes on from the last byte taken and retries
// when a signal interrupts it.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

class FileLoginStore : public LoginStore {
 public:
  explicit FileLoginStore(std::string path) : m_path(std::move(path)) {}

  std::string Get(const std::string& server) override {
    const std::map<std::string, std::string> logins = Read();
    const auto found = logins.find(server);
    return found == logins.end() ? std::string() : found->second;
  }

  bool Put(const std::string& server, const std::string& login) override {
    if (server.empty()) return false;
    std::map<std::string, std::string> logins = Read();
    if (login.empty()) {
      // Removing a login that is not kept succeeds without touching the file.
      if (logins.erase(server) == 0) return true;
    } else {
      logins[server] = login;
    }
    return Write(logins);
  }

 private:
  std::map<std::string, std::string> Read() const {
    std::map<std::string, std::string> logins;
    // O_NOFOLLOW makes the open fail when the file itself is a symbolic link. A failed open, as
    // before the first Put, reads as a store with no logins.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return logins;
    struct stat st {};
    std::string bytes;
    // Contents are taken only from a regular file owned by the effective user; otherwise the
    // result is an empty map.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
      // A copy that others could read is closed to them at once.
      if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);
      char buffer[4096];
      for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
      }
    }
    ::close(fd);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      std::size_t end = bytes.find('\n', pos);
      // A last line without a newline is still read as a record.
      if (end == std::string::npos) end = bytes.size();
      const std::string line = bytes.substr(pos, end - pos);
      const std::size_t tab = line.find('\t');
      // A line with no tab, or with nothing before it, is skipped. When a server occurs twice, the
      // later line wins.
      if (tab != std::string::npos && tab > 0) logins[Decode(line.substr(0, tab))] = Decode(line.substr(tab + 1));
      pos = end + 1;
    }
    return logins;
  }

  // The whole store into a new file made readable by the user alone, then moved over the old one.
  bool Write(const std::map<std::string, std::string>& logins) const {
    if (!MakeFolders(FolderOf(m_path))) return false;
    std::string bytes;
    // Server "a" with login "b:c" becomes "61", a tab, "623a63" and a newline.
    for (const auto& [server, login] : logins) bytes += Encode(server) + "\t" + Encode(login) + "\n";
    const std::string temp = m_path + ".new";
    ::unlink(temp.c_str());
    // O_EXCL demands a file that does not exist yet, which is why a leftover one is unlinked
    // first.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // The umask can take bits away from the mode given to open, so fchmod sets it exactly. fsync
    // comes before the rename so that the new name does not point at data still waiting to be
    // written.
    const bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    // The temporary file lies in the same folder, so the rename replaces the old store in one
    // step. On failure the old store stays as it was.
    if (!written || !closed || ::rename(temp.c_str(), m_path.c_str()) != 0) {
      ::unlink(temp.c_str());
      return false;
    }
    return true;
  }

  std::string m_path;
};

// The static inside the function is the one slot that GetLoginStore and SetLoginStore share; it
// starts out null.
std::unique_ptr<LoginStore>& Installed() {
  static std::unique_ptr<LoginStore> store;
  return store;
}

}  // namespace

std::unique_ptr<LoginStore> MakeFileLoginStore(const std::string& path) {
  return std::make_unique<FileLoginStore>(path);
}

std::string DefaultLoginFilePath() { return FolderOf(ProfileFilePath()) + "/VeldeNokaPlus.logins"; }

// The reference is good only while that store lives: after SetLoginStore the old store belongs to
// the caller.
LoginStore& GetLoginStore() {
  std::unique_ptr<LoginStore>& store = Installed();
  if (!store) store = MakeFileLoginStore(DefaultLoginFilePath());
  return *store;
}

std::unique_ptr<LoginStore> SetLoginStore(std::unique_ptr<LoginStore> store) {
  return std::exchange(Installed(), std::move(store));
}

}  // namespace vn
