#include "ToolkitOptions.h"

#include <FL/Fl.H>

#include <iterator>

// The flag below and the meaning of each option are FLTK 1.3's; another
// version needs this unit read again.
static_assert(FL_MAJOR_VERSION == 1 && FL_MINOR_VERSION == 3, "the toolkit's options are set up for FLTK 1.3");

namespace {

struct OptionValue {
    Fl::Fl_Option option;
    bool on;
};

// The toolkit's own defaults, which the window's focus mark, its keys and its
// tooltips are made and tested with.
constexpr OptionValue kOptions[] = {
    {Fl::OPTION_ARROW_FOCUS, false},
    {Fl::OPTION_VISIBLE_FOCUS, true},
    {Fl::OPTION_DND_TEXT, true},
    {Fl::OPTION_SHOW_TOOLTIPS, true},
    {Fl::OPTION_FNFC_USES_GTK, true},
};
static_assert(std::size(kOptions) == Fl::OPTION_LAST, "every option of the toolkit has its value here");

// The toolkit's flag that says its stores were read is private. The names in
// an explicit instantiation are the one place where the language sets access
// aside, so the flag's address is taken there.
template <unsigned char* Flag>
struct OptionsReadFlag {
    friend unsigned char* optionsReadFlag() { return Flag; }
};
unsigned char* optionsReadFlag();
template struct OptionsReadFlag<&Fl::options_read_>;

}  // namespace

void setToolkitOptions() {
    *optionsReadFlag() = 1;  // first: setting an option would otherwise read the stores
    for (const OptionValue& value : kOptions) Fl::option(value.option, value.on);
}
