/*
 * Hands out subscription handles that hold a weak pointer to the shared entry list and the
 * listener's id. When a handle is destroyed, it removes that id only if the entries still exist,
 * so handles may outlive the list.
 */
#include "platform/ListenerList.h"

#include <algorithm>

namespace platform {

namespace {

class ListSubscription : public Subscription {
public:
    ListSubscription(std::weak_ptr<ListenerList::Entries> entries, std::uint64_t id)
        : entries(std::move(entries)), id(id) {}
    ~ListSubscription() override {
        // If the entries are already gone, there is nothing left to remove.
        if (auto e = entries.lock()) std::erase_if(e->list, [this](const auto& p) { return p.first == id; });
    }

private:
    std::weak_ptr<ListenerList::Entries> entries;
    std::uint64_t id;
};

} // namespace

bool ListenerList::Entries::contains(std::uint64_t id) const {
    return std::any_of(list.begin(), list.end(), [id](const auto& p) { return p.first == id; });
}

ListenerList::ListenerList() : entries(std::make_shared<Entries>()) {}

std::unique_ptr<Subscription> ListenerList::add(Listener& listener) {
    // Ids only grow and are never reused, so an id that has been removed cannot match a later
    // listener.
    const std::uint64_t id = entries->nextId++;
    entries->list.emplace_back(id, &listener);
    return std::make_unique<ListSubscription>(entries, id);
}

std::size_t ListenerList::size() const { return entries->list.size(); }

} // namespace platform
