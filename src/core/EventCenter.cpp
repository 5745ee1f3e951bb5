/*
 * Holds the parts of the event bus that do not depend on a listener's signature: the table of
 * chains, the queries on it, and the error and log texts. The templates in the header call these
 * when adding, removing or broadcasting. Signature mismatches throw, while removing something
 * absent only logs a warning.
 */
#include "core/EventCenter.h"

#include <cxxabi.h>

#include <cstdlib>

#include <spdlog/spdlog.h>

std::string EventTypeName(EventType type) {
    switch (type) {
        case EventType::Music: return "Music";
        case EventType::Energy: return "Energy";
        case EventType::Power: return "Power";
        case EventType::PowerTime: return "PowerTime";
        case EventType::Lucky: return "Lucky";
        case EventType::DiceAppoint: return "DiceAppoint";
        case EventType::DiceGoldChange: return "DiceGoldChange";
        case EventType::UpdateBookItem: return "UpdateBookItem";
        case EventType::BookTimeCom: return "BookTimeCom";
        case EventType::UpdateBookAni: return "UpdateBookAni";
        case EventType::FirstCloseBook: return "FirstCloseBook";
        case EventType::ConfigComplete: return "ConfigComplete";
    }
    // Reached for a value without a case above, which is then shown as its number.
    return std::to_string(static_cast<int32_t>(type));
}

namespace event_detail {

std::string TypeName(const std::type_info& t) {
    // Handled apart because the demangled name of std::string is a long template spelling.
    if (t == typeid(std::string)) return "string";
    int status = 0;
    char* demangled = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : t.name();
    // The demangler allocates its result with malloc, so it must be freed here; freeing null after
    // a failure is harmless.
    std::free(demangled);
    return name;
}

}  // namespace event_detail

std::map<EventType, event_detail::ChainPtr>& EventCenter::Table() {
    // Created on first use, so listeners may register even during static initialisation.
    static std::map<EventType, event_detail::ChainPtr> table;
    return table;
}

// An entry means at least one listener, because RemoveListener erases a chain that becomes empty.
bool EventCenter::HasListeners(EventType type) { return Table().count(type) != 0; }

size_t EventCenter::ListenerCount(EventType type) {
    auto it = Table().find(type);
    return it == Table().end() ? 0 : it->second->Size();
}

void EventCenter::Reset() { Table().clear(); }

void EventCenter::ThrowAddMismatch(EventType type, const std::string& have, const std::string& offered) {
    // Thrown before the table entry is replaced, so the existing chain stays as it was. The text
    // gives the event, the signature held and the one offered, such as void(bool) and void(int).
    throw EventCenterError(fmt::format("尝试为事件{0}添加不同类型的委托，当前事件所对应委托是{1}，要添加的委托类型为{2}",
                                       EventTypeName(type), have, offered));
}

void EventCenter::ThrowRemoveMismatch(EventType type, const std::string& have, const std::string& offered) {
    throw EventCenterError(
        fmt::format("移除监听错误：尝试为事件{0}移除不同类型的委托，当前委托类型为{1}，要移除的委托类型为{2}",
                    EventTypeName(type), have, offered));
}

void EventCenter::ThrowBroadcastMismatch(EventType type) {
    // Raised before the first call, so no listener has run when a broadcast fails this way.
    throw EventCenterError(fmt::format("广播事件错误：事件{0}对应的委托有不同类型", EventTypeName(type)));
}

void EventCenter::LogNoEntry(EventType type) {
    spdlog::warn("移除监听错误：没有事件码{0}", EventTypeName(type));
}

void EventCenter::LogEmptyChain(EventType type) {
    spdlog::warn("移除监听错误：事件{0}没有对应的委托", EventTypeName(type));
}
