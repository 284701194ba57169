/*
 * Captures what is written to a FILE* through open_memstream. text() flushes first because the
 * buffer and size are updated only on flush, and the destructor closes the stream before freeing
 * the buffer it may still update.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// A FILE* that writes into memory, for the printers that take a stream.
class MemoryStream {
public:
    MemoryStream() : file_(open_memstream(&data_, &size_)) {}
    ~MemoryStream() {
        if (file_) std::fclose(file_);
        std::free(data_);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    std::FILE* file() { return file_; }

    std::string text() {
        std::fflush(file_);
        return std::string(data_, size_);
    }

    std::vector<std::string> lines() {
        std::vector<std::string> out;
        std::istringstream in(text());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

private:
    // Declared before file_, so both are initialised before open_memstream receives their
    // addresses.
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_ = nullptr;
};
