/*
 * Sorts the dress table into one pool per category and draws random items from those pools.
 * InitPool has to run before the draws, which otherwise find no pools. An outfit takes one
 * wearable item for each category of a plan, while the locked draw walks through the categories
 * until one yields an item. Both filter through Draw, where -1 means that nothing fitted.
 */
#include "dressup/SelectData.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "data/CommonData.h"
#include "engine/base/Random.h"
#include "engine/scene/World.h"

engine::Random& SelectData::Rng() {
    // A source set through SetRandom wins over the world's; the static one serves only when there
    // is no current world.
    if (random_) return *random_;
    if (auto* w = engine::World::Current()) return w->random();
    static engine::Random fallback;
    return fallback;
}

void SelectData::InitPool() {
    AllDressPoolDic.clear();
    typeCleanFirst.fill(false);
    for (const auto& [id, row] : CommonData::Instance().DressTableData()) {
        int category = int(row.BigEquipTypeID);
        // The category indexes typeCleanFirst, so a value outside the array must be dropped before
        // it is used.
        if (category < 0 || category >= int(typeCleanFirst.size())) {
            spdlog::warn("dress table: item {} has category {}, outside 0..{}; left out of the random pools", id,
                         category, typeCleanFirst.size() - 1);
            continue;
        }
        auto it = AllDressPoolDic.find(row.BigEquipTypeID);
        if (it != AllDressPoolDic.end()) {
            it->second.push_back(id);
        } else if (typeCleanFirst[category]) {
            // The second row of a category opens its pool. With rows 201, 202, 203 of one
            // category, 201 is skipped, 202 opens the pool and 203 is appended; a category with a
            // single row gets no pool.
            AllDressPoolDic[row.BigEquipTypeID] = {id};
        } else {
            // Each category's first row is its clear item: never drawn.
            typeCleanFirst[category] = true;
        }
    }
}

const std::vector<int32_t>& SelectData::SetPlan() {
    // PlanC comes up about half the time, PlanB and PlanA about a quarter each.
    if (Rng().Range(0.f, 1.f) > 0.5f) return PlanC;
    return Rng().Range(0.f, 1.f) > 0.5f ? PlanB : PlanA;
}

// Draws uniformly among the acceptable IDs. Drawing by index and retrying would never end
// on a pool without any acceptable item; choosing among the acceptable ones gives the same
// distribution and always ends.
template <class Accept>
int32_t SelectData::Draw(const std::vector<int32_t>& pool, Accept accept) {
    std::vector<int32_t> candidates;
    auto& table = CommonData::Instance().DressTableData();
    for (int32_t id : pool) {
        const DressJsonObject* row = table.find(id);
        if (row && accept(id, *row)) candidates.push_back(id);
    }
    if (candidates.empty()) return -1;
    return candidates[size_t(Rng().Range(0, int(candidates.size())))];
}

int32_t SelectData::RadomId(const std::vector<int32_t>& pool) {
    auto owned = CommonData::Instance().GameData().GetDressItem();
    return Draw(pool, [&](int32_t id, const DressJsonObject& row) {
        // Rows with isShowStore set are never drawn. An item that needs unlocking passes only if
        // its ID is among the owned ones.
        return !row.isShowStore &&
               (!row.isUnlock || std::find(owned.begin(), owned.end(), id) != owned.end());
    });
}

int32_t SelectData::RadomUnlockId(const std::vector<int32_t>& pool) {
    auto owned = CommonData::Instance().GameData().GetDressItem();
    return Draw(pool, [&](int32_t id, const DressJsonObject& row) {
        return !row.isShowStore && row.isUnlock && std::find(owned.begin(), owned.end(), id) == owned.end();
    });
}

std::vector<int32_t> SelectData::GetAllRandomDressId() {
    std::vector<int32_t> ids;
    for (int32_t category : SetPlan()) {
        // Looked up with find, so a category without a pool does not gain an empty one.
        auto it = AllDressPoolDic.find(BigEquipType(category));
        int32_t id = it == AllDressPoolDic.end() ? -1 : RadomId(it->second);
        if (id < 0) {
            spdlog::warn("random outfit: category {} has nothing wearable", category);
            continue;
        }
        ids.push_back(id);
    }
    return ids;
}

std::vector<int32_t> SelectData::GetRadomUnlockId(int len) {
    std::vector<int32_t> ids;
    // Each round draws afresh from the same pools, so an ID can come back more than once.
    for (int i = 0; i < len; ++i) {
        int first = Rng().Range(2, 18);
        int32_t id = -1;
        // Start at the drawn category and walk on through 2..17 until one still has an item.
        for (int step = 0; step < 16 && id < 0; ++step) {
            // The walk wraps from 17 to 2: starting at 16, it tries 16, 17, 2, 3 and so on,
            // meeting each of the 16 categories once.
            int category = 2 + (first - 2 + step) % 16;
            auto it = AllDressPoolDic.find(BigEquipType(category));
            if (it != AllDressPoolDic.end()) id = RadomUnlockId(it->second);
        }
        if (id < 0) {
            spdlog::info("random locked items: nothing locked is left");
            break;
        }
        ids.push_back(id);
    }
    return ids;
}
