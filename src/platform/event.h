#pragma once
// Multicast notifications: an Event holds a list of callbacks and calls them all, in the order they
// subscribed, when it is invoked.
//
//     Event<int> OnCurrencyUpdated;
//     OnCurrencyUpdated.Subscribe(*this, [this](int amount) { Refresh(amount); });
//     OnCurrencyUpdated.Invoke(250);
//
// A subscription made with an owner (a component or scene object) dies with that owner: once the
// owner has been destroyed the callback is never called again and is dropped from the list.
// Subscribing or unsubscribing from inside a callback is safe: callbacks added during an Invoke are
// not called by that Invoke; callbacks removed during it are not called after the removal.
// A callback that throws is logged and the remaining callbacks still run.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/object.h"

// Identifies one subscription for Unsubscribe; 0 is never used.
using SubscriptionId = std::uint64_t;

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    // Copying an event does not copy its subscribers (an instantiated copy starts without any).
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    // Adds a callback for the life of the event (or until Unsubscribe).
    SubscriptionId Subscribe(Callback callback) {
        return Add(std::move(callback), std::weak_ptr<const void>(), false);
    }
    // Adds a callback that lives as long as `owner`.
    SubscriptionId Subscribe(const Object& owner, Callback callback) {
        return Add(std::move(callback), owner.LifeToken(), true);
    }
    // Removes one subscription; unknown or already removed ids are ignored.
    void Unsubscribe(SubscriptionId id) {
        for (auto& entry : entries_) {
            if (entry.Id == id)
                entry.Removed = true;
        }
        Compact();
    }
    // Removes every subscription.
    void Clear() {
        for (auto& entry : entries_)
            entry.Removed = true;
        Compact();
    }
    // Number of live subscriptions (destroyed owners do not count).
    std::size_t SubscriberCount() const {
        std::size_t count = 0;
        for (const auto& entry : entries_) {
            if (Live(entry))
                ++count;
        }
        return count;
    }

    // Calls every live subscriber in subscription order.
    void Invoke(Args... args) {
        const std::size_t count = entries_.size();
        ++invoking_;
        for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
            if (!Live(entries_[i])) {
                entries_[i].Removed = true;
                continue;
            }
            // Copy: the callback may unsubscribe itself and the list may grow while it runs.
            Callback callback = entries_[i].Call;
            try {
                callback(args...);
            } catch (const std::exception& error) {
                Log::Error(std::string("Event listener failed: ") + error.what());
            } catch (...) {
                Log::Error("Event listener failed with an unknown exception");
            }
        }
        --invoking_;
        Compact();
    }

private:
    struct Entry {
        SubscriptionId Id;
        Callback Call;
        std::weak_ptr<const void> Owner;
        bool HasOwner;
        bool Removed;
    };

    static bool Live(const Entry& entry) {
        return !entry.Removed && (!entry.HasOwner || !entry.Owner.expired());
    }

    SubscriptionId Add(Callback callback, std::weak_ptr<const void> owner, bool hasOwner) {
        const SubscriptionId id = ++lastId_;
        if (callback)
            entries_.push_back({id, std::move(callback), std::move(owner), hasOwner, false});
        Compact();
        return id;
    }

    void Compact() {
        if (invoking_ > 0)
            return;
        std::erase_if(entries_, [](const Entry& entry) { return !Live(entry); });
    }

    std::vector<Entry> entries_;
    SubscriptionId lastId_ = 0;
    int invoking_ = 0;
};
