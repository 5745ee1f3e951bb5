#pragma once
// Process-wide singleton of a plain class, created on first use. Tests swap or drop the
// instance to build a clean world per case.
#include <memory>
#include <utility>

template <class T>
class SingleTon {
public:
    // The live instance; creates one with T's default constructor when the slot is empty.
    static T& Instance() {
        auto& s = Slot();
        if (!s) s = std::make_unique<T>();
        return *s;
    }
    // Installs `value`; an empty pointer makes the next Instance() build a fresh object.
    static void SetInstance(std::unique_ptr<T> value) { Slot() = std::move(value); }
    // Drops the live instance (the next Instance() builds a fresh one).
    static void Reset() { Slot().reset(); }
    // True when an instance exists right now (does not create one).
    static bool HasInstance() { return static_cast<bool>(Slot()); }

protected:
    SingleTon() = default;
    ~SingleTon() = default;

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> instance;
        return instance;
    }
};
