/*
 * Checks that a text/uri-list payload, run through parseUriList and then localPaths, yields only
 * its local file paths. Percent escapes are decoded, comment and empty lines are skipped, CRLF or
 * bare LF is accepted, and entries of other schemes are dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/x11/DroppedUrls.h"

namespace {

using platform::DroppedUrls::localPaths;
using platform::DroppedUrls::parseUriList;

std::vector<std::string> filesOf(const char* uriList) { return localPaths(parseUriList(QByteArray(uriList))); }

TEST(DroppedUrlsTest, AUriListGivesItsLocalFilesOnly) {
    const struct {
        const char* list;
        std::vector<std::string> files;
    } cases[] = {
        {"file:///home/u/cat.png\r\n", {"/home/u/cat.png"}},
        {"file:///home/u/a%20b.png\r\nfile:///tmp/%23x%3B%24(y)\r\n", {"/home/u/a b.png", "/tmp/#x;$(y)"}},
        {"# a comment\r\n\r\nfile:///a\nfile:///b", {"/a", "/b"}},  // bare newlines, no final CRLF
        {"http://example.com/cat.png\r\nsmb://host/share/x\r\n", {}},
        {"http://example.com/cat.png\r\nfile:///kept\r\n", {"/kept"}},
        {"", {}},
        {"\r\n\r\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(filesOf(c.list), c.files) << c.list;
}

}  // namespace
