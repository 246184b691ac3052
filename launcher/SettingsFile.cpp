#include "SettingsFile.h"

#include "SDLBoilerplate.h"
#include "UserDirs.h"

#include <FL/Fl_Preferences.H>
#include <FL/filename.H>
#include <FL/fl_utf8.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr char kVendor[] = "Wendleford";
constexpr char kApplication[] = "launcher";
constexpr char kFileName[] = "launcher.prefs";          // the toolkit's "%s/%s.prefs" of a store with a path
// Where the toolkit keeps its user store.
#if defined(__APPLE__)
constexpr char kUserStoreBelowHome[] = "/Library/Preferences/Wendleford";
#else
constexpr char kUserStoreBelowHome[] = "/.fltk/Wendleford";
#endif
constexpr char kSavePrefix[] = ".launcher.prefs-";          // a save's folder beside the file
constexpr char kSaveTemplate[] = ".launcher.prefs-XXXXXX";
constexpr char kReadTemplate[] = "orvex-settings-XXXXXX";   // a read's copy, among temporary files
static_assert(sizeof kReadTemplate <= sizeof kSaveTemplate, "toolkitReaches measures by the longer");
constexpr char kDefaultTempFolder[] = "/tmp";
constexpr char kNoReadCopyError[] =
    "The launcher settings could not be read: no copy of them could be made in [%s]: %s; the defaults are shown";

// The launcher writes six short lines; a file far larger is not its own.
constexpr off_t kMostBytes = 16 * 1024;
constexpr int kPieceBytes = 1024;        // the reader takes lines in pieces of this size
constexpr int kHeaderPieces = 3;         // and skips the first three, its header
constexpr std::size_t kNameBytes = 128;  // its buffer for entry names and group paths

// Follows the file as the toolkit's reader does: the current group, each
// group's entries by name, and the index of the entry set last, which the
// reader keeps once for all groups.
class ReaderModel {
public:
    // False when the reader would fail on this piece.
    bool take(const char* piece) {
        if (piece[0] == '[') return enterGroup(std::string(piece + 1, std::strcspn(piece + 1, "]\n\r")));
        if (piece[0] == '+') return std::strcspn(piece + 1, "\n\r") == 0 || !lastSetIsComment();
        const std::string line(piece, std::strcspn(piece, "\n\r"));
        if (line.empty()) return true;
        if (line[0] == ';' || line[0] == '#') {
            set(line, true);  // a comment: an entry without a value
        } else {
            const std::size_t colon = line.find(':');
            set(colon == std::string::npos ? line : line.substr(0, std::min(colon, kNameBytes - 1)), false);
        }
        return true;
    }

private:
    struct Group {
        std::map<std::string, int> indexOf;
        std::vector<bool> isComment;
    };

    // Only the root "." and paths below it ("./...") name a group of the tree.
    bool enterGroup(const std::string& path) {
        if (path.size() >= kNameBytes || (path != "." && path.compare(0, 2, "./") != 0)) return false;
        group_ = &groups_[path];
        return true;
    }

    // Setting a comment again changes nothing, not even the last index.
    void set(const std::string& name, bool comment) {
        const auto found = group_->indexOf.find(name);
        if (found != group_->indexOf.end()) {
            if (!comment) lastSet_ = found->second;
            return;
        }
        lastSet_ = static_cast<int>(group_->isComment.size());
        group_->indexOf.emplace(name, lastSet_);
        group_->isComment.push_back(comment);
    }

    // A continuation appends to the value of the entry set last, read in the
    // current group; a comment has none.
    bool lastSetIsComment() const {
        return lastSet_ >= 0 && lastSet_ < static_cast<int>(group_->isComment.size()) && group_->isComment[lastSet_];
    }

    std::map<std::string, Group> groups_;
    Group* group_ = &groups_["."];
    int lastSet_ = -1;
};

// What one open of a store's file found. It is opened once, without
// blocking (a FIFO or a device put there answers at once), and read only
// when that very descriptor is a regular file.
struct FileBytes {
    enum class Kind {
        None,        // nothing at the name
        Unopenable,  // there, but it cannot be opened: no right, or a link that leads nowhere or in a loop
        Folder,
        NotAFile,    // a FIFO, a device, a socket, or larger than any store of the launcher's
        File,        // `bytes` holds it whole
    };
    Kind kind = Kind::None;
    std::string bytes;
    mode_t mode = 0;
};

// Close-on-exec from the moment the descriptor exists, so no started program
// ever gets it.
FileBytes readFileBytes(const std::string& path) {
    FileBytes found;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int reason = errno;
        struct stat link;
        if (reason == ENXIO) found.kind = FileBytes::Kind::NotAFile;  // a socket
        else if (reason != ENOENT || lstat(path.c_str(), &link) == 0) found.kind = FileBytes::Kind::Unopenable;
        return found;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        found.kind = FileBytes::Kind::Unopenable;
    } else if (S_ISDIR(info.st_mode)) {
        found.kind = FileBytes::Kind::Folder;
    } else if (!S_ISREG(info.st_mode) || info.st_size > kMostBytes) {
        found.kind = FileBytes::Kind::NotAFile;
    } else {
        found.kind = FileBytes::Kind::File;
        found.mode = info.st_mode;
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) found.kind = FileBytes::Kind::Unopenable;
            if (got <= 0) break;
            found.bytes.append(buffer, static_cast<std::size_t>(got));
            if (found.bytes.size() > static_cast<std::size_t>(kMostBytes)) {
                found.kind = FileBytes::Kind::NotAFile;  // it grew meanwhile
                break;
            }
        }
        if (found.kind != FileBytes::Kind::File) found.bytes.clear();
    }
    close(fd);
    return found;
}

// The bytes as the toolkit's reader takes them: pieces as fgets fills its
// buffer, the first three skipped (its header).
bool readerTakes(const std::string& bytes) {
    ReaderModel reader;
    char piece[kPieceBytes];
    std::size_t at = 0;
    for (int n = 0; at < bytes.size(); ++n) {
        std::size_t length = 0;
        while (length < sizeof piece - 1 && at < bytes.size()) {
            piece[length] = bytes[at++];
            if (piece[length++] == '\n') break;
        }
        piece[length] = '\0';
        if (n >= kHeaderPieces && !reader.take(piece)) return false;
    }
    return true;
}

bool writeAll(int fd, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t put = write(fd, bytes.data() + at, bytes.size() - at);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        at += static_cast<std::size_t>(put);
    }
    return true;
}

// A new file of `bytes`, with the permission bits of `mode` (0: the owner's alone).
bool writeNewFile(const std::string& path, const std::string& bytes, mode_t mode) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool written = writeAll(fd, bytes);
    if (written && mode) fchmod(fd, mode & 0777);
    if (close(fd) != 0) written = false;
    return written;
}

std::string folderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    return slash == 0 ? "/" : file.substr(0, slash);
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The longest name the toolkit is handed for a store in `folder` is the
// file's name inside a folder of the launcher's own there.
bool toolkitReaches(const std::string& folder) {
    const std::size_t longest = folder.size() + 1 + sizeof kSaveTemplate - 1 + 1 + sizeof kFileName - 1;
    return longest < FL_PATH_MAX;
}

// What a save does with the name the file has now.
enum class OldFile {
    None,     // nothing there: a new file
    Keep,     // a sound file: its entries are kept
    Replace,  // damaged: a whole new file takes its place
    Refuse,   // read-only, unreadable, a folder, or a link that leads nowhere: left alone
};

OldFile oldFileFrom(const FileBytes& old, const std::string& file) {
    switch (old.kind) {
        case FileBytes::Kind::None: return OldFile::None;
        case FileBytes::Kind::Unopenable:
        case FileBytes::Kind::Folder: return OldFile::Refuse;
        case FileBytes::Kind::NotAFile: return OldFile::Replace;
        case FileBytes::Kind::File: break;
    }
    if (!readerTakes(old.bytes)) return OldFile::Replace;
    return access(file.c_str(), W_OK) == 0 ? OldFile::Keep : OldFile::Refuse;
}

// A link to a sound file is kept: the file beside its target is saved.
std::string savedName(const std::string& file, OldFile old) {
    struct stat link;
    if (old != OldFile::Keep || lstat(file.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return file;
    char* target = realpath(file.c_str(), nullptr);
    const std::string resolved = target ? target : "";
    std::free(target);
    return resolved;
}

// A save cut short leaves its folder behind; the next one clears it.
void removeLeftSaves(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, kSavePrefix, sizeof kSavePrefix - 1) != 0) continue;
        const std::string left = folder + "/" + entry->d_name;
        unlink((left + "/" + kFileName).c_str());
        rmdir(left.c_str());
    }
    closedir(dir);
}

bool flushToDisk(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = fsync(fd) == 0;
    close(fd);
    return flushed;
}

// A folder that only this user may enter (mkdtemp makes it so), where the
// toolkit reads or writes a store's file: nothing can be swapped in there.
// Removed with whatever is left in it.
class StoreFolder {
public:
    StoreFolder(const std::string& parent, const char* nameTemplate) : path_(parent + "/" + nameTemplate) {
        if (!mkdtemp(path_.data())) path_.clear();
    }
    ~StoreFolder() {
        if (path_.empty()) return;
        unlink(file().c_str());
        rmdir(path_.c_str());
    }
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string file() const { return path_ + "/" + kFileName; }

private:
    std::string path_;
};

// Where the toolkit reads a copy of the file: the system's folder for
// temporary files.
std::string readCopyParent() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp && tmp[0] == '/' ? withoutTrailingSlash(tmp) : std::string();
    return !folder.empty() && toolkitReaches(folder) ? folder : kDefaultTempFolder;
}

}  // namespace

SettingsPlace settingsPlaceFor(const char* prefPath, const std::string& home) {
    SettingsPlace place{"", prefPath == nullptr, prefPath ? withoutTrailingSlash(prefPath) : ""};
    const std::string folder = prefPath ? place.folder : vrel::PathBelowHome(home, kUserStoreBelowHome);
    if (!folder.empty() && toolkitReaches(folder)) place.file = folder + "/" + kFileName;
    return place;
}

SettingsPlace settingsPlace() {
    const char* prefPath = vrel::SDLGetPrefPath();
    return settingsPlaceFor(prefPath, prefPath ? std::string() : vrel::UserHome());
}

bool readSettingsFile(const std::string& file, const std::function<void(Fl_Preferences&)>& read) {
    const FileBytes found = readFileBytes(file);
    if (found.kind == FileBytes::Kind::NotAFile) return false;
    if (found.kind != FileBytes::Kind::File) return true;  // nothing the toolkit could read: the defaults
    if (!readerTakes(found.bytes)) return false;
    const StoreFolder copy(readCopyParent(), kReadTemplate);
    if (!copy.made() || !writeNewFile(copy.file(), found.bytes, 0)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, kNoReadCopyError, readCopyParent().c_str(), std::strerror(errno));
        return true;
    }
    Fl_Preferences store(copy.path().c_str(), kVendor, kApplication);
    read(store);
    return true;
}  // nothing changed: the toolkit writes nothing

bool saveSettingsFile(const std::string& file, const std::function<void(Fl_Preferences&)>& edit,
                      const std::function<bool(Fl_Preferences&)>& holds) {
    const FileBytes oldBytes = readFileBytes(file);
    const OldFile old = oldFileFrom(oldBytes, file);
    if (old == OldFile::Refuse) return false;
    const std::string saved = savedName(file, old);
    const std::string folder = folderOf(saved);
    if (saved.empty() || !toolkitReaches(folder) || !fl_make_path(folder.c_str())) return false;
    removeLeftSaves(folder);

    // Beside the file, on the same file system, so that the rename is atomic.
    StoreFolder save(folder, kSaveTemplate);
    if (!save.made()) return false;
    if (old == OldFile::Keep && !writeNewFile(save.file(), oldBytes.bytes, oldBytes.mode)) return false;
    {
        Fl_Preferences store(save.path().c_str(), kVendor, kApplication);
        edit(store);
    }  // released: the toolkit writes the new file now, and drops a failure without a word
    const FileBytes written = readFileBytes(save.file());
    if (written.kind != FileBytes::Kind::File || !readerTakes(written.bytes)) return false;
    bool whole = false;
    {
        Fl_Preferences store(save.path().c_str(), kVendor, kApplication);
        whole = holds(store);
    }  // nothing changed: nothing written
    if (!whole || !flushToDisk(save.file(), O_RDONLY)) return false;
    if (rename(save.file().c_str(), saved.c_str()) != 0) return false;
    flushToDisk(folder, O_RDONLY | O_DIRECTORY);  // the rename itself; some file systems refuse, harmlessly
    return true;
}
