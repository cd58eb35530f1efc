// Runs one of the tests' node scripts and gives back its lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace veltrim::n2k::testing {

// The script's error output is merged into what is read, so a node failure shows up in the
// returned lines and in the failure message; only the script path is quoted, and the arguments
// reach the shell as they are.
inline std::vector<std::string> nodeLines(const std::string& script, const std::string& arguments) {
    const std::string cmd = "node '" + script + "' " + arguments + " 2>&1";
    std::vector<std::string> lines;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        ADD_FAILURE() << "cannot run node";
        return lines;
    }
    std::string line;
    char buf[4096];
    // A line longer than the buffer comes in several pieces that are joined until one ends in a
    // newline; a last line with no newline is never returned.
    while (std::fgets(buf, sizeof buf, p)) {
        line += buf;
        if (line.back() != '\n') continue;
        line.pop_back();
        lines.push_back(line);
        line.clear();
    }
    EXPECT_EQ(pclose(p), 0) << "node failed: is canboat installed (npm ci in tests/)? " << cmd
                            << (lines.empty() ? "" : "\n" + lines.front());
    return lines;
}

inline std::vector<std::string> split(const std::string& s, char sep = '\t') {
    std::vector<std::string> out;
    std::size_t at = 0;
    // n separators give n+1 fields, so adjacent separators give an empty field and an empty string
    // gives one empty field.
    for (std::size_t next; (next = s.find(sep, at)) != std::string::npos; at = next + 1) out.push_back(s.substr(at, next - at));
    out.push_back(s.substr(at));
    return out;
}

} // namespace veltrim::n2k::testing
