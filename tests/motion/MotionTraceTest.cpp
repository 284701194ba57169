/*
 * Runs the motion trace program built at MOTION_TRACE_PATH as a child process and checks its
 * output and exit codes. One test asks it for its scenario list, runs every listed scenario into a
 * CSV file in a fresh temporary directory, and checks the header, that each number cell parses
 * fully and is finite, that the round-trip error stays under 1e-4 and that there are more than 30
 * rows. Others check that a group name runs its member scenarios and that bad requests fail with
 * status 2 or 1.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// status stays -1 when popen fails or the child does not exit normally.
struct TraceRun {
    int status = -1;
    std::string out;
};

// Runs the trace program with arguments that are ours (no outside input reaches the shell).
TraceRun trace(const std::string& args) {
    TraceRun run;
    // stderr is thrown away, so out holds stdout alone.
    const std::string command = std::string(MOTION_TRACE_PATH) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    // Only a normal exit yields a status; a child killed by a signal reports -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A trailing separator gives no empty last part, so "a\nb\n" splits to {"a", "b"}; two separators
// in a row do give an empty part.
std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> parts;
    std::stringstream in(line);
    std::string part;
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

class MotionTrace : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/motion_trace.XXXXXX";
        // mkdtemp fills in the XXXXXX of pattern in place; a failed assert here ends the test
        // before it runs.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    // Removes the directory and its CSV files even when the test failed.
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(MotionTrace, EveryScenarioWritesWellFormedRows) {
    const TraceRun list = trace("--list");
    ASSERT_EQ(list.status, 0);
    const std::vector<std::string> names = split(list.out, '\n');
    ASSERT_FALSE(names.empty());
    for (const char* expected : {"stand", "sit", "loaf", "sleep", "sprawl", "gait-1", "gallop", "air", "land-1", "dangle",
                                 "eat", "knead", "dig", "squat", "sniff", "hiss", "rear", "dizzy", "wiggle", "groom",
                                 "groove", "bat", "stretch", "scratch-right", "scratch-left", "shake", "arch", "roll",
                                 "animator-walk", "animator-leap", "animator-petting", "animator-faces"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    }

    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path file = dir / (name + ".csv");
        ASSERT_EQ(trace(name + " --out " + file.string()).status, 0);
        std::ifstream in(file);
        std::string line;
        ASSERT_TRUE(std::getline(in, line));
        const std::vector<std::string> header = split(line, ',');
        ASSERT_GE(header.size(), 5u);
        EXPECT_EQ(std::vector<std::string>(header.begin(), header.begin() + 5),
                  (std::vector<std::string>{"scenario", "frame", "t", "clip", "phase"}));
        int tailColumns = 0;
        for (const std::string& column : header) tailColumns += column.starts_with("tail") ? 1 : 0;
        // Twelve tail pairs of x and y make 24 tail columns.
        EXPECT_EQ(tailColumns, 24);
        // The rig's columns: the solved skinning must decode to its own landmarks.
        const auto errorColumn = std::find(header.begin(), header.end(), "roundTripError");
        ASSERT_NE(errorColumn, header.end());
        const std::size_t errorIndex = static_cast<std::size_t>(errorColumn - header.begin());
        for (const char* column : {"solved.lf.y", "solved.rh.z", "solved.pelvis.x", "solved.tailTip.y", "yaw", "yawFront",
                                   "yawHind", "travelFactor", "isBusy", "blend", "footMode", "feetActive", "stepT.lf",
                                   "stepT.rh"}) {
            EXPECT_NE(std::find(header.begin(), header.end(), column), header.end()) << column;
        }

        int rows = 0;
        while (std::getline(in, line)) {
            const std::vector<std::string> cells = split(line, ',');
            ASSERT_EQ(cells.size(), header.size()) << "row " << rows;
            EXPECT_EQ(cells[0], name);
            EXPECT_EQ(cells[1], std::to_string(rows));
            for (std::size_t i = 0; i < cells.size(); ++i) {
                // Columns 0 and 3 hold text; every other cell must be a number.
                if (i == 0 || i == 3) continue;  // scenario and clip names
                float value = 0.0f;
                const auto [end, error] = std::from_chars(cells[i].data(), cells[i].data() + cells[i].size(), value);
                // from_chars must consume the whole cell, so a cell like "1.5x" fails.
                ASSERT_TRUE(error == std::errc() && end == cells[i].data() + cells[i].size())
                    << header[i] << " '" << cells[i] << "' row " << rows;
                ASSERT_TRUE(std::isfinite(value)) << header[i] << " row " << rows;
                if (i == errorIndex) {
                    ASSERT_LT(value, 1e-4f) << "row " << rows;
                }
            }
            ++rows;
        }
        EXPECT_GT(rows, 30);
    }
}

TEST_F(MotionTrace, GroupNameRunsItsScenarios) {
    const TraceRun gait = trace("gait");
    ASSERT_EQ(gait.status, 0);
    // The leading newline and trailing comma match a whole scenario name at the start of a data
    // row, so "gait-1" does not match "gait-1.8".
    for (const char* name : {"\ngait-0.35,", "\ngait-1.8,", "\ngait-stalk-1,"}) EXPECT_NE(gait.out.find(name), std::string::npos) << name;
    EXPECT_EQ(gait.out.find("\nstand,"), std::string::npos);
}

TEST_F(MotionTrace, BadRequestsFailQuietly) {
    // Status 2 means an unknown scenario, no scenario, or --out without a path; 1 means the output
    // file could not be written in a directory that does not exist.
    EXPECT_EQ(trace("nonesuch").status, 2);
    EXPECT_EQ(trace("").status, 2);
    EXPECT_EQ(trace("stand --out").status, 2);
    EXPECT_EQ(trace("stand --out " + (dir / "missing" / "x.csv").string()).status, 1);
}

}  // namespace
