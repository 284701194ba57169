#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <string>
#include <vector>

namespace platform {

// What a drop hands on: the local files among its URLs, as paths. Other URLs are left out; the
// files are never opened or examined.
namespace DroppedUrls {

std::vector<std::string> localPaths(const QList<QUrl>&);

// The URLs of a text/uri-list: one a line, lines starting with '#' are comments.
QList<QUrl> parseUriList(const QByteArray&);

}  // namespace DroppedUrls

}  // namespace platform
