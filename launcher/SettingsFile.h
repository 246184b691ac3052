// The settings store's file: where it lies, reading it once and handing the
// toolkit's reader only what it can take, and saving it whole.
// FLTK 1.3's reader trusts its input: a group line outside its tree or a
// continuation of a comment line makes it follow a null pointer, a group path
// of 128 characters or more overruns its name buffer, a pipe or a device
// never ends (and opening a FIFO by its name waits for a writer for good),
// and its cost grows with the square of the entries. Its writer empties the
// file in place before it writes, and its names of files are cut to fit
// FL_PATH_MAX bytes without a word.
#pragma once

#include <functional>
#include <string>

class Fl_Preferences;

struct SettingsPlace {
    std::string file;  // "" when there is none the toolkit can reach: nothing is read or stored
    bool fallback;     // the toolkit's user store under the home: the layer has no preference directory
    std::string folder;  // the layer's directory without its slash, also where it is too long; "" with the fallback
};

// The layer's preference directory when it has one, else the toolkit's user
// store under the user's own home (never its system-wide store); no place
// without a home, nor when a name the toolkit would be handed does not fit
// its buffer.
SettingsPlace settingsPlaceFor(const char* prefPath, const std::string& home);
SettingsPlace settingsPlace();  // for this process: the layer's directory and home

// Hands `read` the store kept in `file`. The file is opened once, without
// blocking, and read only when that descriptor is a regular file; its bytes
// are checked, and the toolkit reads a copy of exactly those in a folder of
// the launcher's own. False, and `read` not called, when the toolkit's
// reader would crash, hang or crawl on the file (a FIFO, a device or a socket
// among them). A missing or unreadable file, or a folder, holds nothing:
// true, and `read` is not called.
bool readSettingsFile(const std::string& file, const std::function<void(Fl_Preferences&)>& read);

// Saves the store kept in `file` whole: the toolkit writes the file's entries
// with `edit`'s changes into a new folder beside it, where `holds` must find
// them all; that file is flushed to the disk and renamed over the old one,
// so a save cut short at any instant leaves the old file as it was. The old
// file is read once, as readSettingsFile reads it, and its checked bytes are
// what the new one starts from. A damaged old file is replaced; a read-only
// or unreadable one, a folder or a link that leads nowhere is left alone and
// the save fails.
bool saveSettingsFile(const std::string& file, const std::function<void(Fl_Preferences&)>& edit,
                      const std::function<bool(Fl_Preferences&)>& holds);
