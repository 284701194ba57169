#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "render/CatVertex.h"

namespace {

// The mesh builder starts every vertex from CatVertex{} and relies on it being all zeros.
TEST(CatVertex, DefaultIsAllZeroBytes) {
    CatVertex v;
    std::array<unsigned char, sizeof(CatVertex)> bytes{};
    bytes.fill(0xFF);
    std::memcpy(bytes.data(), &v, sizeof v);
    for (unsigned char b : bytes) EXPECT_EQ(b, 0);
}

}  // namespace
