#include "render/gpu/MainThreadInbox.h"

#include <QCoreApplication>
#include <QObject>

#include <mutex>

namespace MainThreadInbox {
namespace {

class Inbox;

// The inbox is read by every posting thread and deleted on the main thread: the mutex keeps a
// post from reaching it while it goes.
struct Holder {
    std::mutex mutex;
    Inbox* inbox = nullptr;
};

Holder& holder() {
    static Holder h;
    return h;
}

// Work posted to it runs on the thread it lives on, the main one; Qt drops the events still
// queued for it when it is deleted with the application.
class Inbox : public QObject {
public:
    using QObject::QObject;
    ~Inbox() override {
        std::lock_guard lock(holder().mutex);
        holder().inbox = nullptr;
    }
};

}  // namespace

bool open() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    std::lock_guard lock(holder().mutex);
    if (!holder().inbox) holder().inbox = new Inbox(app);
    return true;
}

bool post(std::function<void()> job) {
    std::lock_guard lock(holder().mutex);
    if (!holder().inbox) return false;
    QMetaObject::invokeMethod(holder().inbox, std::move(job), Qt::QueuedConnection);
    return true;
}

}  // namespace MainThreadInbox
