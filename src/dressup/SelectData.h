#pragma once
// Per-category pools of dress items, built once from the dress table, from which random
// outfits and random video-locked items are drawn.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "core/SingleTon.h"
#include "data/DressJsonObject.h"

namespace engine { class Random; }

class SelectData : public SingleTon<SelectData> {
public:
    // Pool of every category, in dress-table order, without the category's first row.
    std::map<BigEquipType, std::vector<int32_t>> AllDressPoolDic;
    // True once the first row of that category was met while building (index = category).
    std::array<bool, 19> typeCleanFirst{};
    // The outfit plans: category values in wearing order.
    const std::vector<int32_t> PlanA{2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 15, 16, 17, 18};
    const std::vector<int32_t> PlanB{2, 3, 4, 5, 6, 7, 8, 10, 12, 13, 15, 16, 17, 18};
    const std::vector<int32_t> PlanC{2, 3, 4, 5, 6, 11, 12, 13, 15, 16, 17, 18};

    // Builds the pools from CommonData's dress table (once per run, after the tables load).
    void InitPool();
    // One random wearable item for every category of a random plan, in plan order. A
    // category whose pool holds nothing wearable is left out.
    std::vector<int32_t> GetAllRandomDressId();
    // `len` random items still locked behind a video and not owned. When the drawn
    // category has none left, another category from 2 to 17 that still has one is used;
    // when no category has any, fewer IDs come back.
    std::vector<int32_t> GetRadomUnlockId(int len);

    // The random source; the live world's when not set.
    void SetRandom(engine::Random* random) { random_ = random; }

    // The plan a random outfit follows.
    const std::vector<int32_t>& SetPlan();
    // A random wearable item of `pool` (visible in the store, unlocked or owned); -1 if none.
    int32_t RadomId(const std::vector<int32_t>& pool);
    // A random item of `pool` still locked and not owned; -1 if none.
    int32_t RadomUnlockId(const std::vector<int32_t>& pool);

private:
    engine::Random& Rng();
    template <class Accept>
    int32_t Draw(const std::vector<int32_t>& pool, Accept accept);

    engine::Random* random_ = nullptr;
};
