#pragma once
// The random source of a world: integer ranges exclude the upper bound, float ranges
// include both bounds. One seed fixes every draw.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = std::random_device{}()) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    // [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen_);
    }
    // [min, max], both included.
    float Range(float min, float max) {
        if (max <= min) return min;
        float t = std::uniform_int_distribution<uint32_t>(0, 1u << 24)(gen_) / float(1u << 24);
        return min + (max - min) * t;
    }
    float Value() { return Range(0.f, 1.f); }

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
