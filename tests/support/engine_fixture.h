// Tests of the table layer on a header of their own: the configuration is
// written to a temporary file and read by _INITzul; _ENDzul runs at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <string>

#include "storage/engine/engine_state.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"
#include "zul1.h"

namespace zul::test {

// The text of a message format with its placeholders filled in.
inline std::string formatted(const char *format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

inline std::string sourceFile(const std::string &relative) {
    std::ifstream in(std::string(DBE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the first occurrence of from (which must be there).
inline std::string replaced(std::string text, const std::string &from, const std::string &to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class EngineFixture : public ::testing::Test {
protected:
    void TearDown() override { _ENDzul(header); }

    // Starts the table layer with config as its configuration file.
    EngineState &start(const std::string &config) {
        _INITzul(header, dir.write("zul_arx.ini", config).c_str());
        EngineState *state = engineStateOf(header);
        EXPECT_NE(state, nullptr);
        return *state;
    }

    TempFolder dir;
    dbe::test::MessageRecorder messages;
    uintptr_t header[ZUL_HEADER_WORDS] = {};
};

}  // namespace zul::test
