#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Handles.h"
#include "platform/Listener.h"

namespace platform {

// The subscribers of a platform's life-cycle events. A listener may drop any subscription, its
// own included, while an event is being delivered, and the list may die before the handles.
class ListenerList {
public:
    ListenerList();

    std::unique_ptr<Subscription> add(Listener&);
    std::size_t size() const;

    void screensChanged() { each([](Listener& l) { l.screensChanged(); }); }
    void screensSlept() { each([](Listener& l) { l.screensSlept(); }); }
    void screensWoke() { each([](Listener& l) { l.screensWoke(); }); }
    void systemWoke() { each([](Listener& l) { l.systemWoke(); }); }
    void activeSpaceChanged() { each([](Listener& l) { l.activeSpaceChanged(); }); }
    void audioOutputChanged() { each([](Listener& l) { l.audioOutputChanged(); }); }
    void frontAppChanged(const std::optional<FrontApp>& app) {
        each([&app](Listener& l) { l.frontAppChanged(app); });
    }

    struct Entries {
        std::uint64_t nextId = 0;
        std::vector<std::pair<std::uint64_t, Listener*>> list;  // in subscription order
        bool contains(std::uint64_t id) const;
    };

private:
    template <typename F> void each(F&& f) {
        // A snapshot, skipping whoever was unsubscribed meanwhile; the entries stay alive even
        // if a listener destroys the platform that owns this list.
        const std::shared_ptr<Entries> e = entries;
        const auto snapshot = e->list;
        for (const auto& [id, listener] : snapshot)
            if (e->contains(id)) f(*listener);
    }

    std::shared_ptr<Entries> entries;
};

} // namespace platform
