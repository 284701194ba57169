/*
 * Listens for logind's PrepareForSleep signal on its own named D-Bus connection and holds a sleep
 * "delay" inhibitor descriptor while awake. The constructor takes the inhibitor once the signal is
 * connected. On sleep the callback runs and then the descriptor is released. On wake the callback
 * runs and a new inhibitor is requested asynchronously. The generation counter discards any
 * inhibitor reply that arrives after the state it was asked for has changed.
 */
#include "platform/x11/LogindSleep.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <atomic>

namespace platform {

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString path = QStringLiteral("/org/freedesktop/login1");
const QString manager = QStringLiteral("org.freedesktop.login1.Manager");

QString uniqueConnectionName() {
    // A counter gives each instance a distinct connection name, so each one closes only its own
    // connection in the destructor.
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("mewbarrow-logind-%1").arg(counter++);
}

QDBusConnection open(const std::optional<QString>& address, const QString& name) {
    if (address) return QDBusConnection::connectToBus(*address, name);
    return QDBusConnection::connectToBus(QDBusConnection::SystemBus, name);
}

}  // namespace

LogindSleep::LogindSleep(std::optional<QString> busAddress, std::function<void()> aboutToSleep,
                         std::function<void()> woke)
    : connectionName(uniqueConnectionName()),
      bus(open(busAddress, connectionName)),
      aboutToSleep(std::move(aboutToSleep)),
      woke(std::move(woke)) {
    // With no connection or no logind registered, listening stays false and no inhibitor is ever
    // requested.
    if (!bus.isConnected() || !bus.interface()) return;
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(service);
    if (!registered.isValid() || !registered.value()) return;
    listening = bus.connect(service, path, manager, QStringLiteral("PrepareForSleep"), this,
                            SLOT(prepareForSleep(bool)));
    if (listening) takeInhibitor();
}

LogindSleep::~LogindSleep() {
    if (listening)
        bus.disconnect(service, path, manager, QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    // Closes this instance's named connection; this also releases the bus resources tied to it.
    QDBusConnection::disconnectFromBus(connectionName);
}

void LogindSleep::takeInhibitor() {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, manager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Mewbarrow") << QStringLiteral("save before sleep")
         << QStringLiteral("delay");
    // Parented to this object, so a watcher still pending is deleted along with it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    // Example: a request made at generation 3 whose reply arrives after a sleep signal has raised
    // the count to 4 is dropped, so no inhibitor is held across that sleep.
    const unsigned asked = generation;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, asked](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        if (asked == generation && reply.isValid()) inhibitor = reply.value();
        w->deleteLater();
    });
}

void LogindSleep::prepareForSleep(bool start) {
    // Raised first, so every Inhibit request still in flight becomes stale.
    ++generation;
    if (start) {
        if (aboutToSleep) aboutToSleep();
        // Released only after aboutToSleep has returned, so logind goes on only once the save has
        // run.
        inhibitor = QDBusUnixFileDescriptor();  // closes our copy: logind may go on
    } else {
        if (woke) woke();
        takeInhibitor();
    }
}

}  // namespace platform
