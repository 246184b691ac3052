// The damaged settings stores for the end-to-end script.
//   prefs_fixture list                      the row ids, one a line
//   prefs_fixture make ID DATA_HOME HOME    makes the row's store and prints
//                                           its expectations as shell words
#include "PrefsFixtures.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace robustness;

// Between single quotes a shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty
// text gives ''.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

void print(const char* name, const std::string& value) {
    std::printf("fixture_%s=%s\n", name, quoted(value).c_str());
}

// Both stored outcomes give the same word; store_file tells the reader which file to look in.
const char* storeWord(StoreOutcome outcome) {
    switch (outcome) {
        case StoreOutcome::Stored: return "stored";
        case StoreOutcome::StoredInFallback: return "stored";
        case StoreOutcome::NotStored: return "not_stored";
        case StoreOutcome::Untouched: return "untouched";
    }
    return "?";
}

int make(const PrefsFixture& row, const PrefsPlace& place) {
    print("description", row.description);
    print("skip", skipReason(row));
    // A skipped row ends here with success: its store is not made, and only the description and
    // the reason are printed.
    if (!skipReason(row).empty()) return 0;
    print("data_home", place.dataHome.string());
    print("home", place.home.string());
    row.make(place);

    std::string entries;
    // The entries themselves hold no spaces, so a space can part them within one shell value.
    for (const std::string& entry : storedEntries(row.widgets)) entries += (entries.empty() ? "" : " ") + entry;
    print("shown", row.widgets.launcherShown ? "1" : "0");
    print("args", row.gameArguments);
    print("store", storeWord(row.store));
    print("store_file",
          (row.store == StoreOutcome::StoredInFallback ? place.fallbackFile() : place.file()).string());
    print("entries", entries);
    // The notice may be null, which cannot be turned into a std::string.
    print("notice", row.notice ? row.notice : "");
    print("damaged", row.damaged ? "1" : "0");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
        for (const PrefsFixture& row : prefsFixtures()) std::printf("%s\n", row.id);
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "make") == 0) {
        // placeFor runs before make is entered, so the two base folders are created even for a row
        // that is then skipped.
        for (const PrefsFixture& row : prefsFixtures())
            if (std::strcmp(row.id, argv[2]) == 0) return make(row, placeFor(row, argv[3], argv[4]));
        std::fprintf(stderr, "prefs_fixture: no row %s\n", argv[2]);
        return 2;
    }
    std::fprintf(stderr, "usage: prefs_fixture list | make ID DATA_HOME HOME\n");
    return 2;
}
