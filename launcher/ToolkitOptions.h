// The toolkit's own options (visible focus, tooltips, ...). FLTK 1.3 reads
// them at its first question from a system-wide store and a per-user one,
// through a group handle whose making marks each store as changed, so it
// rewrites both files in place (as root the system-wide one too). The
// launcher has them read by neither: it gives each option the value the
// window is made for, the same on every machine, and the stores are never
// opened.
#pragma once

// Before anything asks the toolkit for an option: before the first widget.
void setToolkitOptions();
