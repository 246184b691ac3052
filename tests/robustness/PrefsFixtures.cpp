/*
 * Holds a table of ways in which a settings store can be missing, damaged or out of reach, each
 * paired with the widgets, game arguments and store result expected from the launcher. A row
 * touches the disk only when its make function is called, on folders that placeFor has already
 * created, and skipReason tells beforehand whether the row can work for this user. storedEntries
 * turns the expected widgets into the lines a launch should leave behind. The expectations are
 * written by hand for a display with a single mode, 1024x768; the constants, the rows and
 * storedEntries all rest on that.
 */
#include "PrefsFixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>

namespace robustness {

namespace {

constexpr char kHeader[] = "; FLTK preferences file format 1.0\n; vendor: Wendleford\n; application: launcher\n";
// Kept apart from the header because the header_only row writes the header without any group.
constexpr char kRootGroup[] = "\n[.]\n\n";

// The parent folders come first, as a stream does not create them. The temporary stream is closed
// at the end of its statement, so the bytes are on file before a caller changes permissions.
// Taking a std::string lets zero bytes through, which the noise needs.
void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A file as the toolkit writes it, with the given lines in the root group.
std::string rootEntries(const std::string& lines) {
    return std::string(kHeader) + kRootGroup + lines;
}

std::string noise(std::size_t size) {
    std::minstd_rand random(20240611);  // fixed: the same bytes on every run
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
}

// Many distinct keys: the toolkit's reader compares each with all before it.
std::string manyKeys(std::size_t atLeastBytes) {
    // FPS:2 comes first, so a reader that kept what it had read before giving up would show item 2
    // instead of the default. The text passes the wanted size by less than one line.
    std::string text = rootEntries("FPS:2\n");
    for (int i = 0; text.size() < atLeastBytes; ++i) text += "junk" + std::to_string(i) + ":" + std::to_string(i) + "\n";
    return text;
}

void entries(const PrefsPlace& place, const char* lines) {
    writeBytes(place.file(), rootEntries(lines));
}

// A regular file stops anyone from making a folder at or below its path, root included, so the
// rows that rely on this need no skip for root, unlike those that rely on permissions.
void makeRegularFile(const fs::path& path) {
    writeBytes(path, "not a folder\n");
}

// SDL's preference directory cannot be made: the launcher falls back to the
// toolkit's user store under the home.
void noPrefDir(const PrefsPlace& place) {
    makeRegularFile(place.dataHome / "Orvex");
}

void fallbackBytes(const PrefsPlace& place, const std::string& bytes) {
    // Without this block the launcher would have no reason to turn to the fallback file.
    noPrefDir(place);
    writeBytes(place.fallbackFile(), bytes);
}

// Ten folders of 200 characters: 2,010 characters below `base`.
fs::path deepBelow(const fs::path& base) {
    // Only the path is computed here; placeFor creates it. The length is spread over ten names
    // because Linux file systems commonly allow 255 bytes for one name, and 10 times 201
    // characters still leaves room under the system's limit of 4096 for a whole path.
    fs::path deep = base;
    for (char name = 'a'; name < 'a' + 10; ++name) deep /= std::string(200, name);
    return deep;
}

// The values are, in order, the frame rate item, the resolution item, windowed, vsync, post
// process and launcher shown. Vsync and post process are on by default, and flags exist only for
// turning them off, so the default arguments hold neither.
constexpr WidgetStates kDefaults{0, 0, false, true, true, true};
constexpr WidgetStates kModeShown{0, 1, false, true, true, true};  // the one mode, 1024x768
constexpr char kDefaultArguments[] = "-no_launcher";
constexpr char kModeArguments[] = "-no_launcher -width 1024 -height 768";
// The same size stands in kModeArguments and in several rows as text, so a change here has to be
// made there too.
constexpr int kModeWidth = 1024;
constexpr int kModeHeight = 768;

// A row gives the id, the description, the function that makes the store, the expected widgets,
// the arguments after the program, the store result and whether root must skip it; a notice, the
// damaged mark and a long path may follow. Rows marked damaged expect the defaults throughout,
// even where a good FPS:2 stands before the damage, and still expect Launch to store its entries.
const std::vector<PrefsFixture> kFixtures = {
    {"missing", "no settings file at all", [](const PrefsPlace&) {}, kDefaults, kDefaultArguments,
     StoreOutcome::Stored, false},
    {"empty", "an empty file", [](const PrefsPlace& p) { writeBytes(p.file(), ""); }, kDefaults, kDefaultArguments,
     StoreOutcome::Stored, false},
    {"noise", "4 KiB of binary noise", [](const PrefsPlace& p) { writeBytes(p.file(), noise(4096)); }, kDefaults,
     kDefaultArguments, StoreOutcome::Stored, false},
    {"header_only", "the three header lines and nothing else", [](const PrefsPlace& p) { writeBytes(p.file(), kHeader); },
     kDefaults, kDefaultArguments, StoreOutcome::Stored, false},
    {"text_values", "text where numbers belong: each reads as 0",
     [](const PrefsPlace& p) { entries(p, "FPS:fast\nResolution:big\nLaunchFlags:seven\nRunLauncher:1\n"); },
     {0, 0, false, false, false, true}, "-no_launcher -no_vsync -no_post", StoreOutcome::Stored, false},
    {"leading_numbers", "numbers followed by text read as the number",
     [](const PrefsPlace& p) { entries(p, "FPS:2fps\nResolution:1st\nLaunchFlags:5 bits\nRunLauncher:1 yes\n"); },
     {2, 1, true, false, true, true}, "-no_launcher -windowed -no_vsync -30fps -width 1024 -height 768",
     StoreOutcome::Stored, false},
    {"huge_values", "INT_MAX everywhere: no such items, every flag bit set",
     [](const PrefsPlace& p) {
         // INT_MAX has the three low bits set, so windowed, vsync and post process are all on, and
         // of these only windowed has a flag to add. As indexes the same number names no item, and
         // both choices fall back to 0.
         entries(p, "FPS:2147483647\nResolution:2147483647\nLaunchFlags:2147483647\nRunLauncher:1\n");
     },
     {0, 0, true, true, true, true}, "-no_launcher -windowed", StoreOutcome::Stored, false},
    {"minus_one", "-1 leaves both choices without a selection",
     [](const PrefsPlace& p) { entries(p, "FPS:-1\nResolution:-1\nLaunchFlags:-8\nRunLauncher:1\n"); },
     {-1, -1, false, false, false, true}, "-no_launcher -no_vsync -no_post", StoreOutcome::Stored, false},
    {"other_negatives", "other negative indexes are refused: Auto",
     [](const PrefsPlace& p) { entries(p, "FPS:-2\nResolution:-7\nLaunchFlags:-1\nRunLauncher:1\n"); },
     {0, 0, true, true, true, true}, "-no_launcher -windowed", StoreOutcome::Stored, false},
    // The toolkit converts with atoi: on glibc an overflowing number becomes
    // strtol's LONG_MAX or LONG_MIN cut to int, that is -1 or 0.
    {"overflow", "values past the 64-bit range",
     [](const PrefsPlace& p) {
         // FPS and Resolution read as -1, which is kept as no selection. LaunchFlags reads as 0,
         // so all three switches are off and the arguments gain -no_vsync and -no_post.
         entries(p, "FPS:99999999999999999999\nResolution:99999999999999999999\n"
                    "LaunchFlags:-99999999999999999999\nRunLauncher:1\n");
     },
     {-1, -1, false, false, false, true}, "-no_launcher -no_vsync -no_post", StoreOutcome::Stored, false},
    {"overflow_run_launcher", "an overflowing RunLauncher is not 1: the game starts at once",
     [](const PrefsPlace& p) { entries(p, "FPS:1\nRunLauncher:99999999999999999999\n"); },
     {1, 0, false, true, true, false}, "-no_launcher -60fps", StoreOutcome::Untouched, false},
    // The stored size of the Resolution choice, which wins over its index
    // when both entries are positive numbers.
    {"size_entries", "a stored size: its item, whatever the index",
     [](const PrefsPlace& p) { entries(p, "Resolution:0\nResolutionWidth:1024\nResolutionHeight:768\n"); },
     kModeShown, kModeArguments, StoreOutcome::Stored, false},
    {"size_gone", "a stored size the display does not offer: Auto, never the item at the index",
     [](const PrefsPlace& p) { entries(p, "Resolution:1\nResolutionWidth:1920\nResolutionHeight:1080\n"); },
     kDefaults, kDefaultArguments, StoreOutcome::Stored, false,
     "The stored resolution [1920x1080] is not offered by this display; Auto is shown"},
    {"size_text", "text where the sizes belong: the index",
     [](const PrefsPlace& p) { entries(p, "Resolution:1\nResolutionWidth:wide\nResolutionHeight:tall\n"); },
     kModeShown, kModeArguments, StoreOutcome::Stored, false},
    {"size_negative", "negative sizes: the index",
     [](const PrefsPlace& p) { entries(p, "Resolution:1\nResolutionWidth:-1024\nResolutionHeight:-768\n"); },
     kModeShown, kModeArguments, StoreOutcome::Stored, false},
    {"size_huge", "INT_MAX for both sizes: no such size, Auto",
     [](const PrefsPlace& p) {
         // Both sizes are positive and so win over the index. Resolution:1 would name the one
         // mode, so showing Auto proves that the index was not used as a second try.
         entries(p, "Resolution:1\nResolutionWidth:2147483647\nResolutionHeight:2147483647\n");
     },
     kDefaults, kDefaultArguments, StoreOutcome::Stored, false,
     "The stored resolution [2147483647x2147483647] is not offered by this display; Auto is shown"},
    {"size_overflow", "a width past the 64-bit range reads as -1: the index",
     [](const PrefsPlace& p) {
         // The height alone is valid, but a size counts only as a pair, so the index 1 decides and
         // the mode is shown.
         entries(p, "Resolution:1\nResolutionWidth:99999999999999999999\nResolutionHeight:768\n");
     },
     kModeShown, kModeArguments, StoreOutcome::Stored, false},
    {"size_width_only", "the width without the height: the index",
     [](const PrefsPlace& p) { entries(p, "Resolution:1\nResolutionWidth:1920\n"); }, kModeShown, kModeArguments,
     StoreOutcome::Stored, false},
    {"size_height_only", "the height without the width: the index",
     [](const PrefsPlace& p) { entries(p, "Resolution:0\nResolutionHeight:768\n"); }, kDefaults, kDefaultArguments,
     StoreOutcome::Stored, false},
    {"duplicate_keys", "every key twice: the later one counts",
     [](const PrefsPlace& p) {
         // The two values of each key differ, so the expected widgets tell which was read: 3, 1
         // and 1 from the second set, not 1, 0 and 0 from the first.
         entries(p, "FPS:1\nLaunchFlags:0\nRunLauncher:0\nFPS:3\nLaunchFlags:1\nRunLauncher:1\n");
     },
     {3, 0, true, false, false, true}, "-no_launcher -windowed -no_vsync -no_post -20fps", StoreOutcome::Stored,
     false},
    {"crlf", "CR LF line ends",
     [](const PrefsPlace& p) { entries(p, "FPS:3\r\nLaunchFlags:1\r\nRunLauncher:1\r\n"); },
     {3, 0, true, false, false, true}, "-no_launcher -windowed -no_vsync -no_post -20fps", StoreOutcome::Stored,
     false},
    {"toolkit_subgroup", "the keys in a subgroup the toolkit wrote, none in the root",
     [](const PrefsPlace& p) {
         // Each value differs from its default, so one leaking out of the subgroup would show;
         // RunLauncher:0 would even skip the launcher window. The file is well formed, so the row
         // is not marked damaged.
         writeBytes(p.file(), std::string(kHeader) + kRootGroup + "\n[./other]\n\nFPS:4\nLaunchFlags:1\nRunLauncher:0\n");
     },
     kDefaults, kDefaultArguments, StoreOutcome::Stored, false},
    {"foreign_group", "a group line [other] that names no group of the toolkit's tree",
     [](const PrefsPlace& p) { entries(p, "FPS:2\n[other]\nFPS:4\nLaunchFlags:1\n"); }, kDefaults,
     kDefaultArguments, StoreOutcome::Stored, false, nullptr, true},
    {"comment_continued", "a comment line followed by a continuation line",
     [](const PrefsPlace& p) { entries(p, "; a note\n+more of it\nFPS:2\n"); }, kDefaults, kDefaultArguments,
     StoreOutcome::Stored, false, nullptr, true},
    {"long_group_name", "a group name of 300 characters",
     [](const PrefsPlace& p) { entries(p, ("FPS:2\n[./" + std::string(300, 'g') + "]\nFPS:4\n").c_str()); },
     kDefaults, kDefaultArguments, StoreOutcome::Stored, false, nullptr, true},
    {"long_line", "a line of 3000 characters between the keys",
     [](const PrefsPlace& p) { entries(p, ("FPS:2\n" + std::string(3000, 'x') + "\nLaunchFlags:1\n").c_str()); },
     {2, 0, true, false, false, true}, "-no_launcher -windowed -no_vsync -no_post -30fps", StoreOutcome::Stored,
     false},
    {"megabyte_line", "one line of 1 MiB",
     [](const PrefsPlace& p) {
         // The line has 1,048,576 characters. Unlike the row with 3000, where the keys on both
         // sides of the line are kept, this one expects neither of them to count.
         entries(p, ("FPS:2\n" + std::string(std::size_t{1} << 20, 'x') + "\nLaunchFlags:1\n").c_str());
     },
     kDefaults, kDefaultArguments, StoreOutcome::Stored, false, nullptr, true},
    {"megabytes", "4 MiB of distinct keys", [](const PrefsPlace& p) { writeBytes(p.file(), manyKeys(4u << 20)); },
     kDefaults, kDefaultArguments, StoreOutcome::Stored, false, nullptr, true},
    {"fifo", "a named pipe in place of the file",
     [](const PrefsPlace& p) {
         // mkfifo does not create parent folders, so the directory must exist first. Opening a
         // pipe for reading normally waits for a writer, and none comes here, so a plain open
         // would hang the launcher.
         fs::create_directories(p.prefDir());
         mkfifo(p.file().c_str(), 0600);
     },
     kDefaults, kDefaultArguments, StoreOutcome::Stored, false, nullptr, true},
    {"endless", "a link to /dev/zero, which never ends",
     [](const PrefsPlace& p) {
         fs::create_directories(p.prefDir());
         // Reading until the end of the file would never return, so this row only finishes if the
         // launcher refuses the file or limits what it reads.
         fs::create_symlink("/dev/zero", p.file());
     },
     kDefaults, kDefaultArguments, StoreOutcome::Stored, false, nullptr, true},
    {"directory", "a directory in place of the file",
     [](const PrefsPlace& p) { fs::create_directories(p.file() / "inner"); }, kDefaults, kDefaultArguments,
     StoreOutcome::NotStored, false},
    {"link_loop", "a link to itself: neither readable nor writable, for root too",
     [](const PrefsPlace& p) {
         fs::create_directories(p.prefDir());
         // The target is the bare file name, which is resolved in the link's own folder and so
         // leads back to the link. Opening it fails whatever the permissions, hence no skip for
         // root.
         fs::create_symlink(p.file().filename(), p.file());
     },
     kDefaults, kDefaultArguments, StoreOutcome::NotStored, false},
    {"unreadable", "a file of mode 000",
     [](const PrefsPlace& p) {
         entries(p, "FPS:2\nLaunchFlags:1\nRunLauncher:1\n");
         // The permissions go last, since the file could not be written after them. Its entries
         // differ from the defaults, so expecting the defaults shows that it was not read.
         fs::permissions(p.file(), fs::perms::none);
     },
     kDefaults, kDefaultArguments, StoreOutcome::NotStored, true},
    // The old entries already hold what Launch stores, so only reading back
    // the size entries shows that the file was not written.
    {"read_only_old_form", "a read-only file of the old form that holds the defaults",
     [](const PrefsPlace& p) {
         // The 6 is vsync 2 plus post process 4, just as storedEntries encodes the defaults. Only
         // the ResolutionWidth and ResolutionHeight lines are absent.
         entries(p, "FPS:0\nResolution:0\nLaunchFlags:6\nRunLauncher:1\n");
         fs::permissions(p.file(), fs::perms::owner_read);
     },
     kDefaults, kDefaultArguments, StoreOutcome::NotStored, true},
    {"read_only_dir", "a read-only preference directory without a file",
     [](const PrefsPlace& p) {
         fs::create_directories(p.prefDir());
         // The execute bit stays so that the folder can still be searched and the file is plainly
         // found missing; without the write bit no file can be created in it.
         fs::permissions(p.prefDir(), fs::perms::owner_read | fs::perms::owner_exec);
     },
     kDefaults, kDefaultArguments, StoreOutcome::NotStored, true},
    // Such a path is no preference directory: the toolkit's user store serves.
    {"pref_dir_is_file", "a regular file where the preference directory belongs",
     [](const PrefsPlace& p) { makeRegularFile(p.prefDir()); }, kDefaults, kDefaultArguments,
     StoreOutcome::StoredInFallback, false},
    {"no_pref_dir", "SDL cannot make a preference directory: the toolkit's user store",
     [](const PrefsPlace& p) { noPrefDir(p); }, kDefaults, kDefaultArguments,
     StoreOutcome::StoredInFallback, false},
    {"fallback_entries", "no preference directory: the toolkit's user store is read",
     [](const PrefsPlace& p) { fallbackBytes(p, rootEntries("FPS:2\nLaunchFlags:1\nRunLauncher:1\n")); },
     {2, 0, true, false, false, true}, "-no_launcher -windowed -no_vsync -no_post -30fps",
     StoreOutcome::StoredInFallback, false},
    {"fallback_fifo", "no preference directory, and a named pipe in place of the toolkit's user store",
     [](const PrefsPlace& p) {
         noPrefDir(p);
         fs::create_directories(p.fallbackFile().parent_path());
         mkfifo(p.fallbackFile().c_str(), 0600);
     },
     kDefaults, kDefaultArguments, StoreOutcome::StoredInFallback, false, nullptr, true},
    {"fallback_comment_continued", "no preference directory, and a comment continued in the toolkit's user store",
     [](const PrefsPlace& p) { fallbackBytes(p, rootEntries("; a note\n+more of it\nFPS:2\n")); }, kDefaults,
     kDefaultArguments, StoreOutcome::StoredInFallback, false, nullptr, true},
    {"fallback_foreign_group", "no preference directory, and a group outside the tree in the toolkit's user store",
     [](const PrefsPlace& p) { fallbackBytes(p, rootEntries("FPS:2\n[other]\nFPS:4\n")); }, kDefaults,
     kDefaultArguments, StoreOutcome::StoredInFallback, false, nullptr, true},
    {"long_data_home", "an XDG_DATA_HOME of 2,000 characters: too long for the toolkit, nothing stored",
     [](const PrefsPlace&) {}, kDefaults, kDefaultArguments, StoreOutcome::NotStored, false, nullptr, false,
     LongPath::DataHome},
    {"long_home_fallback", "no preference directory and a HOME of 2,000 characters",
     [](const PrefsPlace& p) { noPrefDir(p); }, kDefaults, kDefaultArguments, StoreOutcome::NotStored, false,
     nullptr, false, LongPath::Home},
    {"no_store_at_all", "no preference directory, and the toolkit's user store under a file",
     [](const PrefsPlace& p) {
         makeRegularFile(p.dataHome / "Orvex");
         // With a file in this place no folder can be made below it, so the fallback is blocked as
         // well as the preference directory.
         makeRegularFile(p.home / ".fltk");
     },
     kDefaults, kDefaultArguments, StoreOutcome::NotStored, false},
};

}  // namespace

// The table is built before main starts, but a static initialiser in another source file could run
// earlier and find it empty.
const std::vector<PrefsFixture>& prefsFixtures() {
    return kFixtures;
}

PrefsPlace placeFor(const PrefsFixture& fixture, const fs::path& dataHome, const fs::path& home) {
    PrefsPlace place{dataHome, home};
    if (fixture.longPath == LongPath::DataHome) place.dataHome = deepBelow(dataHome);
    if (fixture.longPath == LongPath::Home) place.home = deepBelow(home);
    // The folders are created after the long path is put in, so the long rows fail because of the
    // length and not because a folder is missing.
    fs::create_directories(place.dataHome);
    fs::create_directories(place.home);
    return place;
}

std::string skipReason(const PrefsFixture& fixture) {
    // The effective user is asked, as that is the one whose rights count when a file is opened.
    if (fixture.needsNonRoot && geteuid() == 0) return "running as root, whom file permissions do not stop";
    return "";
}

std::vector<std::string> storedEntries(const WidgetStates& widgets) {
    // Only three bits are written back, whatever number was read: the row with -8 expects 0, the
    // one with INT_MAX expects 7, and the defaults give 2 + 4 = 6.
    const int launchFlags = (widgets.windowed ? 1 : 0) | (widgets.vsync ? 2 : 0) | (widgets.postProcess ? 4 : 0);
    // Item 1 is the one mode, so it alone has a size to store. Auto (0) and no selection (-1) both
    // store 0 for width and height, while the item itself is written as it is, -1 included.
    const bool modeChosen = widgets.resolution == kModeShown.resolution;
    return {
        "FPS:" + std::to_string(widgets.fps),
        "Resolution:" + std::to_string(widgets.resolution),
        "ResolutionWidth:" + std::to_string(modeChosen ? kModeWidth : 0),
        "ResolutionHeight:" + std::to_string(modeChosen ? kModeHeight : 0),
        "LaunchFlags:" + std::to_string(launchFlags),
        "RunLauncher:" + std::to_string(widgets.launcherShown ? 1 : 0),
    };
}

}  // namespace robustness
