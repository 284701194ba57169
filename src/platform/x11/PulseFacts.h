#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/DesktopFacts.h"

struct pa_context;
struct pa_operation;
struct pa_glib_mainloop;
struct pa_server_info;
struct pa_sink_info;
struct pa_source_info;
struct pa_source_output_info;

namespace platform {

// What the sound server (PulseAudio, or PipeWire's pulse server) says about playing and
// recording. Rides the glib main context that Qt's event loop runs on: no thread, and the main
// thread never waits on the server. Each call of facts() answers what the previous queries left
// and starts the next ones. It never starts a server; without one every fact is nullopt and a
// reconnect is tried at most every 30 s. Other programs' streams are only counted, never named.
class PulseFacts {
public:
    // clock: monotonic seconds, for the reconnect pace. outputChanged: the default output
    // became another device (never for the first answer after a connect).
    PulseFacts(std::int32_t ownPid, std::function<double()> clock, std::function<void()> outputChanged);
    ~PulseFacts();
    PulseFacts(const PulseFacts&) = delete;
    PulseFacts& operator=(const PulseFacts&) = delete;

    AudioFacts facts();
    bool connected() const;

    static constexpr double reconnectInterval = 30;

private:
    void connect();
    void disconnect();
    void onState();
    void query();
    void askServerInfo();
    void track(pa_operation*);  // counts a query until its last answer
    void answered();
    void onServerInfo(const pa_server_info*);
    void onSink(const pa_sink_info*, int eol);
    void onSource(const pa_source_info*, int eol);
    void onSourceList(const pa_source_info*, int eol);
    void onSourceOutput(const pa_source_output_info*, int eol);
    void settleInputDevice();

    std::int32_t ownPid;
    std::function<double()> clock;
    std::function<void()> outputChanged;
    pa_glib_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    double lastAttempt = 0;
    bool attempted = false;
    bool ready = false;
    int pending = 0;  // queries not answered in full

    AudioFacts latest;
    std::optional<std::string> defaultSinkName;  // as last answered, for the change watch
    bool heardSinkName = false;                  // since the last connect
    std::string defaultSourceName;
    std::optional<std::uint32_t> sinkIndex, sinkCard, sourceMonitorOf, sourceCard;
    std::set<std::uint32_t> monitorSources;      // gathered by the running source-list query
    std::set<std::uint32_t> monitors;            // from the last complete one
    bool recording = false;                      // gathered by the running source-output query
};

}  // namespace platform
