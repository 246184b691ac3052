// The error line, captured from SDL's log and compared as text.
#include "LogCapture.h"
#include "SDLBoilerplate.h"

#include <gtest/gtest.h>

namespace {

using orvextest::LogCapture;

TEST(ErrorReport, WritesOneErrorLineInTheFixedForm) {
    struct Case {
        const char* file;
        Uint32 line;
        const char* function;
        const char* message;
        const char* logged;
    };
    const Case cases[] = {
        {"a", 7, "f", "m", "a:7 - f: \"m\""},
        {"game/Save.cpp", 120, "writeSave", "disk full", "game/Save.cpp:120 - writeSave: \"disk full\""},
        {"x", 4000000000u, "g", "", "x:4000000000 - g: \"\""},  // the line as given, past INT_MAX too
        {"y", 4294967295u, "h", "i", "y:4294967295 - h: \"i\""},
        {"p", 1, "q", "100% %s \"quoted\"", "p:1 - q: \"100% %s \"quoted\"\""},  // the message is not a format
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        LogCapture log;
        vrel::SDLReportError(c.file, c.line, c.function, c.message);
        EXPECT_EQ(log.lines(), std::vector<orvextest::LogLine>{orvextest::error(c.logged)});
    }
}

}  // namespace
