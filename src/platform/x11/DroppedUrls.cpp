/*
 * Turns dropped URLs into local paths, and parses text/uri-list data into URLs.
 */
#include "platform/x11/DroppedUrls.h"

namespace platform {

std::vector<std::string> DroppedUrls::localPaths(const QList<QUrl>& urls) {
    std::vector<std::string> paths;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) {
            const QString path = url.toLocalFile();
            // A local-file URL whose path comes out empty is skipped.
            if (!path.isEmpty()) paths.push_back(path.toStdString());
        }
    return paths;
}

QList<QUrl> DroppedUrls::parseUriList(const QByteArray& text) {
    QList<QUrl> urls;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray entry = line.trimmed();  // also the '\r' of the CRLF the format asks for
        if (entry.isEmpty() || entry.startsWith('#')) continue;
        const QUrl url = QUrl::fromEncoded(entry);
        // Lines that do not form a valid URL are dropped silently rather than failing the whole
        // list.
        if (url.isValid()) urls.push_back(url);
    }
    return urls;
}

}  // namespace platform
