// Whether the toolkit's preferences reader can be handed the settings file.
// FLTK 1.3's reader trusts its input: a group line outside its tree or a
// continuation of a comment line makes it follow a null pointer, a group path
// of 128 characters or more overruns its name buffer, a pipe or a device
// never ends, and its cost grows with the square of the entries.
#pragma once

// False when the reader would crash, hang or crawl on the file at `path`.
// A missing or unreadable file, or a directory, is harmless: the toolkit
// reads nothing from it.
bool settingsFileIsReadable(const char* path);
