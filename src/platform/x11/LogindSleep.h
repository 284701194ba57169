#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// Hears the machine going to sleep and waking from logind, where a system bus with logind
// exists. logind waits for us before sleeping only while we hold a delay inhibitor: it is held
// from start, let go once the sleep has been announced (the listeners save synchronously), and
// taken again after the wake.
class LogindSleep : public QObject {
    Q_OBJECT

public:
    // busAddress: nullopt for the system bus; tests hand in a private one.
    LogindSleep(std::optional<QString> busAddress, std::function<void()> aboutToSleep, std::function<void()> woke);
    ~LogindSleep() override;

    // False when there is no bus or no logind on it; then nothing is ever heard.
    bool active() const { return listening; }
    bool holdsInhibitor() const { return inhibitor.isValid(); }

private slots:
    void prepareForSleep(bool start);

private:
    void takeInhibitor();

    QString connectionName;
    QDBusConnection bus;
    std::function<void()> aboutToSleep;
    std::function<void()> woke;
    QDBusUnixFileDescriptor inhibitor;
    bool listening = false;
    unsigned generation = 0;  // drops an inhibitor that arrives after the sleep it was meant for
};

}  // namespace platform
