#pragma once
// A map that iterates in insertion order: table rows are walked in file order and the
// first match wins, so key order would give wrong answers.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

template <class K, class V>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    // True when `key` is present.
    bool contains(const K& key) const { return index_.count(key) != 0; }
    // The value under `key`; throws std::out_of_range naming the key when absent.
    V& at(const K& key) { return items_[IndexOf(key)].second; }
    const V& at(const K& key) const { return items_[IndexOf(key)].second; }
    // The value under `key`, or nullptr.
    V* find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    const V* find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    // The value under `key`, appending a default one when absent.
    V& operator[](const K& key) {
        auto it = index_.find(key);
        if (it != index_.end()) return items_[it->second].second;
        index_.emplace(key, items_.size());
        items_.emplace_back(key, V{});
        return items_.back().second;
    }
    // Stores `value` under `key`: a new key goes last, an existing key keeps its place.
    // Returns false when an earlier value was replaced.
    bool insert_or_assign(const K& key, V value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            items_[it->second].second = std::move(value);
            return false;
        }
        index_.emplace(key, items_.size());
        items_.emplace_back(key, std::move(value));
        return true;
    }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() {
        items_.clear();
        index_.clear();
    }
    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    size_t IndexOf(const K& key) const {
        auto it = index_.find(key);
        if (it == index_.end()) {
            if constexpr (std::is_same_v<K, std::string>) {
                throw std::out_of_range("no row with key '" + key + "'");
            } else {
                throw std::out_of_range("no row with key " + std::to_string(key));
            }
        }
        return it->second;
    }

    std::vector<value_type> items_;
    std::unordered_map<K, size_t> index_;
};
