// Logical lines of the configuration file.
//
// A physical line is read whole, whatever its length, and loses its line
// feed and a carriage return before it (files written on the old platform
// end their lines in CR LF). Blanks (character 32) are dropped; tabs stay.
// "//" ends the line. "/*" opens a comment that the next "*/" closes, on
// the same or a later physical line; the text before the comment and the
// text after its end join into one logical line. Inside a comment the scan
// moves one character at a time, so "**/" closes it too. A line that
// yields no text is skipped.
#pragma once

#include <cstdio>
#include <string>

namespace zul {

class ConfigLines {
public:
    explicit ConfigLines(std::FILE *file) : file_(file) {}

    // The next logical line; false at the end of the file.
    bool next(std::string &line);

private:
    bool readPhysical(std::string &line);

    std::FILE *file_;
    bool inComment_ = false;
};

}  // namespace zul
