#include "SettingsFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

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

}  // namespace

bool settingsFileIsReadable(const char* path) {
    struct stat info;
    if (stat(path, &info) != 0 || S_ISDIR(info.st_mode)) return true;
    if (!S_ISREG(info.st_mode) || info.st_size > kMostBytes) return false;

    std::FILE* file = std::fopen(path, "rb");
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
