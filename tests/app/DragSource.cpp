// A small window for drop tests: pressed, it starts a drag carrying one URL, as a file manager
// would. It tells the test through two files when it is on screen and when the drag is over.
//
//   drag_source <x> <y> <ready-file> <ended-file> (--file <path> | --http)
//
// The window is 100 x 100 pixels at (x, y). It keeps running after the drag until it is ended:
// the target fetches the dropped data from it after the release.

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text);
}

class Source : public QWidget {
public:
    Source(QUrl url, QString ended) : url(std::move(url)), ended(std::move(ended)) {
        setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setStyleSheet("background: #44aa66");
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        auto* data = new QMimeData;
        data->setUrls({url});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        writeFile(ended, "ended");
    }

private:
    QUrl url;
    QString ended;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s x y ready-file ended-file (--file path | --http)\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    QUrl url;
    if (std::strcmp(argv[5], "--file") == 0 && argc > 6) {
        url = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[6]));
    } else if (std::strcmp(argv[5], "--http") == 0) {
        url = QUrl("http://example.com/cat.png");
    } else {
        return 2;
    }
    Source window(url, QString::fromLocal8Bit(argv[4]));
    window.setGeometry(std::atoi(argv[1]), std::atoi(argv[2]), 100, 100);
    window.show();
    // Ready once the server shows the window: a press sent before then would find nothing.
    const QString ready = QString::fromLocal8Bit(argv[3]);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (window.windowHandle() && window.windowHandle()->isExposed()) {
            writeFile(ready, "ready");
            poll.stop();
        }
    });
    poll.start(20);
    return app.exec();
}
