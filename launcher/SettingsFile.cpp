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

// Close-on-exec from the moment the descriptor exists, so no started program
// ever gets it.
std::FILE* openStream(const char* path, int flags, const char* mode) {
    const int fd = open(path, flags | O_CLOEXEC, 0600);
    std::FILE* file = fd >= 0 ? fdopen(fd, mode) : nullptr;
    if (!file && fd >= 0) close(fd);
    return file;
}

}  // namespace

bool settingsFileIsReadable(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0 || S_ISDIR(info.st_mode)) return true;
    if (!S_ISREG(info.st_mode) || info.st_size > kMostBytes) return false;

    std::FILE* file = openStream(path, O_RDONLY, "rb");
    if (!file) return true;
    char piece[kPieceBytes];
    for (int i = 0; i < kHeaderPieces; ++i)
        if (!std::fgets(piece, sizeof piece, file)) break;
    ReaderModel reader;
    bool readable = true;
    while (readable && std::fgets(piece, sizeof piece, file)) readable = reader.take(piece);
    std::fclose(file);
    return readable;
}

namespace {

std::string folderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    return slash == 0 ? "/" : file.substr(0, slash);
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The longest name the toolkit is handed for a store in `folder` is the
// file's name inside a save's folder.
bool toolkitReaches(const std::string& folder) {
    const std::size_t longest = folder.size() + 1 + sizeof kSaveTemplate - 1 + 1 + sizeof kFileName - 1;
    return longest < FL_PATH_MAX;
}

// What a save does with the name the file has now.
enum class OldFile {
    None,     // nothing there: a new file
    Keep,     // a sound file: its entries are kept
    Replace,  // damaged: a whole new file takes its place
    Refuse,   // read-only, a folder, or a link that leads nowhere: left alone
};

OldFile oldFileAt(const std::string& file) {
    struct stat info;
    if (stat(file.c_str(), &info) != 0) {
        struct stat link;
        return lstat(file.c_str(), &link) == 0 ? OldFile::Refuse : OldFile::None;  // a loop or a dangling link
    }
    if (S_ISDIR(info.st_mode)) return OldFile::Refuse;
    if (!settingsFileIsReadable(file.c_str())) return OldFile::Replace;
    return access(file.c_str(), R_OK | W_OK) == 0 ? OldFile::Keep : OldFile::Refuse;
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

bool copyFile(const std::string& from, const std::string& to) {
    std::FILE* in = openStream(from.c_str(), O_RDONLY, "rb");
    if (!in) return false;
    std::FILE* out = openStream(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, "wb");
    bool copied = out != nullptr;
    char buffer[4096];
    std::size_t got = 0;
    while (copied && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) copied = std::fwrite(buffer, 1, got, out) == got;
    copied = copied && !std::ferror(in);
    struct stat info;
    if (copied && fstat(fileno(in), &info) == 0) fchmod(fileno(out), info.st_mode & 0777);
    if (out && std::fclose(out) != 0) copied = false;
    std::fclose(in);
    return copied;
}

bool flushToDisk(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool flushed = fsync(fd) == 0;
    close(fd);
    return flushed;
}

// A save's own folder beside the file, on the same file system, so that the
// rename is atomic; removed with whatever is left in it.
class SaveFolder {
public:
    explicit SaveFolder(const std::string& folder) : path_(folder + "/" + kSaveTemplate) {
        if (!mkdtemp(path_.data())) path_.clear();
    }
    ~SaveFolder() {
        if (path_.empty()) return;
        unlink(file().c_str());
        rmdir(path_.c_str());
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string file() const { return path_ + "/" + kFileName; }

private:
    std::string path_;
};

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

void readSettingsFile(const std::string& file, const std::function<void(Fl_Preferences&)>& read) {
    Fl_Preferences store(folderOf(file).c_str(), kVendor, kApplication);
    read(store);
}  // nothing changed: the toolkit writes nothing

bool saveSettingsFile(const std::string& file, const std::function<void(Fl_Preferences&)>& edit,
                      const std::function<bool(Fl_Preferences&)>& holds) {
    const OldFile old = oldFileAt(file);
    if (old == OldFile::Refuse) return false;
    const std::string saved = savedName(file, old);
    const std::string folder = folderOf(saved);
    if (saved.empty() || !toolkitReaches(folder) || !fl_make_path(folder.c_str())) return false;
    removeLeftSaves(folder);

    SaveFolder save(folder);
    if (!save.made()) return false;
    if (old == OldFile::Keep && !copyFile(saved, save.file())) return false;
    {
        Fl_Preferences store(save.path().c_str(), kVendor, kApplication);
        edit(store);
    }  // released: the toolkit writes the new file now, and drops a failure without a word
    if (!settingsFileIsReadable(save.file().c_str())) return false;
    bool whole = false;
    readSettingsFile(save.file(), [&](Fl_Preferences& store) { whole = holds(store); });
    if (!whole || !flushToDisk(save.file(), O_RDONLY)) return false;
    if (rename(save.file().c_str(), saved.c_str()) != 0) return false;
    flushToDisk(folder, O_RDONLY | O_DIRECTORY);  // the rename itself; some file systems refuse, harmlessly
    return true;
}
