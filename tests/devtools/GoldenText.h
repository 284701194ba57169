#pragma once

// Reports compared with a reviewed golden text: the same words, the numbers within a
// tolerance.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A line split into its words (numbers replaced by '#') and its numbers.
struct LineShape {
    std::string words;
    std::vector<double> numbers;
};

// A number is an optional '-', digits, and optionally a point and more digits.
inline LineShape shapeOf(const std::string& line) {
    auto digit = [&](std::size_t i) { return i < line.size() && line[i] >= '0' && line[i] <= '9'; };
    LineShape shape;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t start = i;
        std::size_t end = line[i] == '-' ? i + 1 : i;
        if (!digit(end)) {
            shape.words += line[i++];
            continue;
        }
        while (digit(end)) ++end;
        if (end < line.size() && line[end] == '.' && digit(end + 1)) {
            ++end;
            while (digit(end)) ++end;
        }
        shape.words += '#';
        shape.numbers.push_back(std::strtod(line.substr(start, end - start).c_str(), nullptr));
        i = end;
    }
    return shape;
}

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares text with the golden file line by line; with MEWBARROW_UPDATE_GOLDENS=1 in the
// environment it rewrites the golden instead, for a reviewer to diff and commit.
inline void expectMatchesGolden(const std::string& text, const std::filesystem::path& golden, double tolerance) {
    if (const char* update = std::getenv("MEWBARROW_UPDATE_GOLDENS"); update && std::string(update) == "1") {
        std::ofstream(golden, std::ios::binary) << text;
        GTEST_SKIP() << "wrote " << golden;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
    std::istringstream got(text), want(readText(golden));
    std::string g, w;
    int lineNumber = 0;
    while (true) {
        const bool haveGot = static_cast<bool>(std::getline(got, g));
        const bool haveWant = static_cast<bool>(std::getline(want, w));
        ++lineNumber;
        if (!haveGot || !haveWant) {
            EXPECT_EQ(haveGot, haveWant) << "line " << lineNumber << (haveGot ? ": extra " + g : ": missing " + w);
            break;
        }
        const LineShape a = shapeOf(g), b = shapeOf(w);
        EXPECT_EQ(a.words, b.words) << "line " << lineNumber << "\n got: " << g << "\nwant: " << w;
        if (a.numbers.size() != b.numbers.size()) continue;
        for (std::size_t i = 0; i < a.numbers.size(); ++i)
            EXPECT_NEAR(a.numbers[i], b.numbers[i], tolerance)
                << "line " << lineNumber << "\n got: " << g << "\nwant: " << w;
    }
}
