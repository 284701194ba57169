#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One linked GL program object, owned: deleted with this value. Needs a current context
// for its whole life, on the context's thread.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles both texts and links them. An empty fragment text links a vertex-only program
    // (for transform feedback); `feedback` names vertex outputs to capture, interleaved.
    // On failure the result holds no program and `log` the driver's compile or link text
    // (driver text: print it as data, never use it as a format).
    static GlProgram link(std::string_view vertexText, std::string_view fragmentText, std::string& log,
                          const std::vector<std::string>& feedback = {});

    explicit operator bool() const { return id_ != 0; }
    std::uint32_t id() const { return id_; }

private:
    explicit GlProgram(std::uint32_t id) : id_(id) {}
    std::uint32_t id_ = 0;
};
