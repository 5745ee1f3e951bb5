#pragma once
// One row of the dress table "Table/deploy_dressup", with the category and animation kinds.
#include <cstdint>

#include "data/JsonBase.h"

// The eighteen dress categories; the names also reach analytics.
enum class BigEquipType : int32_t {
    Body = 1, FrontHair = 2, BackHair = 3, Eye = 4, Brow = 5, Mouth = 6,
    Waistcoat = 7, Coat = 8, Trosers = 9, Skirt = 10, Dress = 11, Sock = 12,
    Shoes = 13, FaceDress = 14, HeadDress = 15, Package = 16, Wing = 17, Neck = 18,
};

// Frame animation of an item: none, frames in a loop, frames forth and back.
enum class AnimType : int32_t { None = 0, Restar = 1, Yoyo = 2 };

struct DressJsonObject : JsonBase {
    BigEquipType BigEquipTypeID = BigEquipType::Body;
    bool isShowStore = false;    // suit item: hidden until owned
    int16_t SmallEquipType = 0;  // small slot; worn items never share one
    int16_t layerIndex01 = 0;    // drawing layer on the character
    bool isNew = false;
    bool isUnlock = false;       // locked behind a rewarded video
    AnimType aminType = AnimType::None;
    float tim_Delay = 0;         // pause after a frame pass, seconds
    int32_t num_frames = 0;
    float tim_frames = 0;        // seconds per frame
    int32_t loop_Sum = 0;        // frame passes per cycle
    int16_t colorId = 0;         // body items: key into the colour table
    void Read(const RecordReader& r) {
        JsonBase::Read(r);
        r.Int("BigEquipTypeID", BigEquipTypeID);
        r.Bool("isShowStore", isShowStore);
        r.Int("SmallEquipType", SmallEquipType);
        r.Int("layerIndex01", layerIndex01);
        r.Bool("isNew", isNew);
        r.Bool("isUnlock", isUnlock);
        r.Int("aminType", aminType);
        r.Float("tim_Delay", tim_Delay);
        r.Int("num_frames", num_frames);
        r.Float("tim_frames", tim_frames);
        r.Int("loop_Sum", loop_Sum);
        r.Int("colorId", colorId);
    }
};
