#pragma once
// The global publish/subscribe bus. Each event has one listener signature; a chain is an
// immutable value replaced whole on every add or remove, so a listener that edits the bus
// during a broadcast never changes the chain being called. Main loop only.
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/EventType.h"

// Raised for a signature mismatch at add, remove or broadcast time.
class EventCenterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Identity of a listener: two listeners are equal when target object and method match.
struct ListenerKey {
    const void* target = nullptr;
    std::string method;  // bytes of a member or function pointer, or a caller-chosen tag

    bool operator==(const ListenerKey&) const = default;

    // Key of `obj`'s member function `m`.
    template <class C, class M>
    static ListenerKey Of(const C* obj, M m) {
        ListenerKey k;
        k.target = obj;
        k.method.assign(typeid(M).name());
        k.method.push_back('#');
        char bytes[sizeof(M)];
        std::memcpy(bytes, &m, sizeof(M));
        k.method.append(bytes, sizeof(M));
        return k;
    }
    // Key of a lambda or other callable: the owner plus a tag the owner picks.
    static ListenerKey Tag(const void* owner, std::string tag) { return {owner, "tag#" + std::move(tag)}; }
};

// One member of a chain: its identity and what to call.
template <class... Args>
struct Listener {
    ListenerKey key;
    std::function<void(Args...)> call;
};

// Builds a listener from a key and any callable of signature void(Args...).
template <class... Args, class F>
Listener<Args...> MakeListener(ListenerKey key, F&& f) {
    return Listener<Args...>{std::move(key), std::function<void(Args...)>(std::forward<F>(f))};
}

namespace event_detail {

// Readable name of one argument type ("bool", "int", "string").
std::string TypeName(const std::type_info& t);

// "void(bool, int)" for the signature void(bool, int).
template <class... Args>
std::string SignatureName() {
    std::string s = "void(";
    bool first = true;
    ((s += (first ? "" : ", "), s += TypeName(typeid(Args)), first = false), ...);
    return s + ")";
}

// A chain of one fixed signature; never edited once built.
struct ChainBase {
    virtual ~ChainBase() = default;
    virtual std::type_index Signature() const = 0;
    virtual std::string SignatureText() const = 0;
    virtual size_t Size() const = 0;
    bool Empty() const { return Size() == 0; }
};

template <class... Args>
struct Chain final : ChainBase {
    std::vector<Listener<Args...>> members;
    std::type_index Signature() const override { return typeid(void(Args...)); }
    std::string SignatureText() const override { return SignatureName<Args...>(); }
    size_t Size() const override { return members.size(); }
};

using ChainPtr = std::shared_ptr<const ChainBase>;

}  // namespace event_detail

class EventCenter {
public:
    // Appends `listener` to the chain of `type`; raises on a signature mismatch.
    template <class... Args>
    static void AddListener(EventType type, Listener<Args...> listener) {
        static_assert(sizeof...(Args) <= 5, "events carry at most five arguments");
        using C = event_detail::Chain<Args...>;
        auto& table = Table();
        auto it = table.find(type);
        if (it == table.end()) it = table.emplace(type, std::make_shared<const C>()).first;
        const auto& old = it->second;
        if (!old->Empty() && old->Signature() != std::type_index(typeid(void(Args...)))) {
            ThrowAddMismatch(type, old->SignatureText(), event_detail::SignatureName<Args...>());
        }
        auto next = std::make_shared<C>();
        if (!old->Empty()) next->members = static_cast<const C&>(*old).members;
        next->members.push_back(std::move(listener));
        it->second = std::move(next);
    }
    // Appends `obj`'s member function `m`.
    template <class T, class... Args>
    static void AddListener(EventType type, T* obj, void (T::*m)(Args...)) {
        AddListener(type, Bind(obj, m));
    }
    // Appends a free function.
    template <class... Args>
    static void AddListener(EventType type, void (*fn)(Args...)) {
        AddListener(type, Listener<Args...>{ListenerKey::Of<void>(nullptr, fn), fn});
    }

    // Removes the last member equal to `listener`; a missing entry only writes a log line.
    template <class... Args>
    static void RemoveListener(EventType type, const ListenerKey& key) {
        using C = event_detail::Chain<Args...>;
        auto& table = Table();
        auto it = table.find(type);
        if (it == table.end()) {
            LogNoEntry(type);
            return;
        }
        const auto& old = it->second;
        if (old->Empty()) {
            LogEmptyChain(type);
        } else if (old->Signature() != std::type_index(typeid(void(Args...)))) {
            ThrowRemoveMismatch(type, old->SignatureText(), event_detail::SignatureName<Args...>());
        }
        auto next = std::make_shared<C>();
        if (!old->Empty()) {
            next->members = static_cast<const C&>(*old).members;
            for (auto m = next->members.rbegin(); m != next->members.rend(); ++m) {
                if (m->key == key) {
                    next->members.erase(std::next(m).base());
                    break;
                }
            }
        }
        if (next->members.empty()) {
            table.erase(it);
        } else {
            it->second = std::move(next);
        }
    }
    template <class... Args>
    static void RemoveListener(EventType type, const Listener<Args...>& listener) {
        RemoveListener<Args...>(type, listener.key);
    }
    template <class T, class... Args>
    static void RemoveListener(EventType type, T* obj, void (T::*m)(Args...)) {
        RemoveListener<Args...>(type, ListenerKey::Of(obj, m));
    }
    template <class... Args>
    static void RemoveListener(EventType type, void (*fn)(Args...)) {
        RemoveListener<Args...>(type, ListenerKey::Of<void>(nullptr, fn));
    }

    // Calls every listener of `type` in order; nothing when nobody listens.
    template <class... Args>
    static void Broadcast(EventType type, Args... args) {
        static_assert(sizeof...(Args) <= 5, "events carry at most five arguments");
        using C = event_detail::Chain<Args...>;
        auto& table = Table();
        auto it = table.find(type);
        if (it == table.end()) return;
        // Hold the chain itself: listeners may replace the table entry while we walk it.
        event_detail::ChainPtr chain = it->second;
        if (chain->Signature() != std::type_index(typeid(void(Args...)))) ThrowBroadcastMismatch(type);
        for (const auto& m : static_cast<const C&>(*chain).members) m.call(args...);
    }

    // A listener calling `obj`'s member function `m`, keyed by object and method.
    template <class T, class... Args>
    static Listener<Args...> Bind(T* obj, void (T::*m)(Args...)) {
        return Listener<Args...>{ListenerKey::Of(obj, m), [obj, m](Args... a) { (obj->*m)(a...); }};
    }

    // True while `type` has an entry (at least one listener).
    static bool HasListeners(EventType type);
    // Number of listeners of `type`.
    static size_t ListenerCount(EventType type);
    // Forgets every listener; tests start each case from an empty bus.
    static void Reset();

private:
    static std::map<EventType, event_detail::ChainPtr>& Table();
    [[noreturn]] static void ThrowAddMismatch(EventType type, const std::string& have, const std::string& offered);
    [[noreturn]] static void ThrowRemoveMismatch(EventType type, const std::string& have, const std::string& offered);
    [[noreturn]] static void ThrowBroadcastMismatch(EventType type);
    static void LogNoEntry(EventType type);
    static void LogEmptyChain(EventType type);
};
