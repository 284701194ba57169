#include "platform/x11/PulseFacts.h"

#include <pulse/context.h>
#include <pulse/glib-mainloop.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/subscribe.h>

#include <cstring>

namespace platform {

namespace {

PulseFacts* self(void* userdata) { return static_cast<PulseFacts*>(userdata); }

void release(pa_operation* op) {
    if (op) pa_operation_unref(op);
}

}  // namespace

void PulseFacts::track(pa_operation* op) {
    if (!op) return;
    ++pending;
    pa_operation_unref(op);
}

void PulseFacts::answered() {
    if (pending > 0) --pending;
}

PulseFacts::PulseFacts(std::int32_t ownPid, std::function<double()> clock, std::function<void()> outputChanged)
    : ownPid(ownPid), clock(std::move(clock)), outputChanged(std::move(outputChanged)) {
    loop = pa_glib_mainloop_new(nullptr);  // the default context: the one Qt's main loop runs
    connect();
}

PulseFacts::~PulseFacts() {
    disconnect();
    if (loop) pa_glib_mainloop_free(loop);
}

bool PulseFacts::connected() const { return ready; }

void PulseFacts::connect() {
    attempted = true;
    lastAttempt = clock();
    if (!loop) return;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Mewbarrow");
    context = pa_context_new_with_proplist(pa_glib_mainloop_get_api(loop), "Mewbarrow", props);
    pa_proplist_free(props);
    if (!context) return;
    pa_context_set_state_callback(context, [](pa_context*, void* u) { self(u)->onState(); }, this);
    // A probe of the user's activity must never start a sound server.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) disconnect();
}

void PulseFacts::disconnect() {
    ready = false;
    latest = {};
    sinkIndex.reset();
    sinkCard.reset();
    sourceMonitorOf.reset();
    sourceCard.reset();
    monitors.clear();
    monitorSources.clear();
    heardSinkName = false;
    pending = 0;
    if (!context) return;
    // Disconnecting announces the terminated state and cancels pending queries; none of that
    // may reach this object any more.
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_set_subscribe_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    context = nullptr;
}

void PulseFacts::onState() {
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        ready = true;
        pa_context_set_subscribe_callback(
            context,
            [](pa_context*, pa_subscription_event_type_t, std::uint32_t, void* u) { self(u)->askServerInfo(); },
            this);
        release(pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr));
        query();
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        disconnect();
        break;
    default:
        break;
    }
}

AudioFacts PulseFacts::facts() {
    const AudioFacts answer = latest;
    // A round still unanswered is not doubled: a server that answers slowly gets no pile-up.
    if (ready && pending == 0) {
        query();
    } else if (!context && (!attempted || clock() - lastAttempt >= reconnectInterval)) {
        connect();
    }
    return answer;
}

void PulseFacts::askServerInfo() {
    track(pa_context_get_server_info(
        context,
        [](pa_context*, const pa_server_info* i, void* u) {
            self(u)->answered();
            self(u)->onServerInfo(i);
        },
        this));
}

void PulseFacts::query() {
    askServerInfo();
    // The source list lands before the output list (one connection answers in order), so the
    // outputs can be told whether they record a monitor.
    monitorSources.clear();
    track(pa_context_get_source_info_list(
        context, [](pa_context*, const pa_source_info* i, int eol, void* u) { self(u)->onSourceList(i, eol); },
        this));
    recording = false;
    track(pa_context_get_source_output_info_list(
        context,
        [](pa_context*, const pa_source_output_info* i, int eol, void* u) { self(u)->onSourceOutput(i, eol); },
        this));
}

void PulseFacts::onServerInfo(const pa_server_info* info) {
    if (!info || !context) {
        latest.outputRunning.reset();
        latest.defaultInputRunning.reset();
        return;
    }
    const std::optional<std::string> sink =
        info->default_sink_name ? std::optional<std::string>(info->default_sink_name) : std::nullopt;
    if (heardSinkName && sink != defaultSinkName && outputChanged) {
        defaultSinkName = sink;
        outputChanged();
        if (!context) return;  // the listener tore us down
    }
    defaultSinkName = sink;
    heardSinkName = true;
    defaultSourceName = info->default_source_name ? info->default_source_name : "";

    if (sink) {
        track(pa_context_get_sink_info_by_name(
            context, sink->c_str(), [](pa_context*, const pa_sink_info* i, int eol, void* u) { self(u)->onSink(i, eol); },
            this));
    } else {
        latest.outputRunning.reset();
        sinkIndex.reset();
        sinkCard.reset();
    }
    if (!defaultSourceName.empty()) {
        track(pa_context_get_source_info_by_name(
            context, defaultSourceName.c_str(),
            [](pa_context*, const pa_source_info* i, int eol, void* u) { self(u)->onSource(i, eol); }, this));
    } else {
        latest.defaultInputRunning.reset();
        sourceMonitorOf.reset();
        sourceCard.reset();
        settleInputDevice();
    }
}

void PulseFacts::onSink(const pa_sink_info* info, int eol) {
    if (eol != 0) answered();
    if (eol < 0) {
        latest.outputRunning.reset();
        sinkIndex.reset();
        sinkCard.reset();
    } else if (info) {
        latest.outputRunning = info->state == PA_SINK_RUNNING;
        sinkIndex = info->index;
        sinkCard = info->card != PA_INVALID_INDEX ? std::optional<std::uint32_t>(info->card) : std::nullopt;
    }
    settleInputDevice();
}

void PulseFacts::onSource(const pa_source_info* info, int eol) {
    if (eol != 0) answered();
    if (eol < 0) {
        latest.defaultInputRunning.reset();
        sourceMonitorOf.reset();
        sourceCard.reset();
    } else if (info) {
        latest.defaultInputRunning = info->state == PA_SOURCE_RUNNING;
        sourceMonitorOf = info->monitor_of_sink != PA_INVALID_INDEX ? std::optional<std::uint32_t>(info->monitor_of_sink)
                                                                     : std::nullopt;
        sourceCard = info->card != PA_INVALID_INDEX ? std::optional<std::uint32_t>(info->card) : std::nullopt;
    }
    settleInputDevice();
}

void PulseFacts::settleInputDevice() {
    // The default input is the output's monitor, or both sit on one card (a headset).
    latest.inputIsOutputDevice =
        sinkIndex && ((sourceMonitorOf && *sourceMonitorOf == *sinkIndex) || (sourceCard && sourceCard == sinkCard));
}

void PulseFacts::onSourceList(const pa_source_info* info, int eol) {
    if (eol != 0) answered();
    if (eol < 0) return;
    if (eol > 0) {
        monitors = monitorSources;
        return;
    }
    if (info && info->monitor_of_sink != PA_INVALID_INDEX) monitorSources.insert(info->index);
}

void PulseFacts::onSourceOutput(const pa_source_output_info* info, int eol) {
    if (eol != 0) answered();
    if (eol < 0) {
        latest.otherAppTakingInput.reset();
        return;
    }
    if (eol > 0) {
        latest.otherAppTakingInput = recording;
        return;
    }
    if (!info || info->corked || monitors.contains(info->source)) return;
    // Volume panels open peak-meter streams on every source; they are not recording.
    if (info->resample_method && std::strcmp(info->resample_method, "peaks") == 0) return;
    if (const char* pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
        pid && std::to_string(ownPid) == pid)
        return;
    recording = true;
}

}  // namespace platform
