#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

/// Names one registration on an SdkEvent, so it can be removed again; 0 is never handed out.
using SubscriptionId = std::uint64_t;

/// A list of handlers run in registration order, like a multicast delegate: an SDK's callbacks and the
/// game's own reward event.
template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    /// `owner` lets a listener drop all its handlers at once with RemoveAll.
    SubscriptionId Add(Handler handler, const void* owner = nullptr) {
        handlers.push_back({++lastId, owner, std::move(handler)});
        return lastId;
    }
    /// Unknown ids are ignored.
    void Remove(SubscriptionId id) {
        std::erase_if(handlers, [id](const Entry& entry) { return entry.id == id; });
    }
    void RemoveAll(const void* owner) {
        std::erase_if(handlers, [owner](const Entry& entry) { return entry.owner == owner; });
    }
    /// Runs the handlers registered when the call began: a handler may add or remove handlers, which takes
    /// effect from the next call.
    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = handlers;
        for (const Entry& entry : snapshot) entry.handler(args...);
    }
    std::size_t size() const { return handlers.size(); }

private:
    struct Entry {
        SubscriptionId id;
        const void* owner;
        Handler handler;
    };
    std::vector<Entry> handlers;
    SubscriptionId lastId = 0;
};
