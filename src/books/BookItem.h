#pragma once
// One book of the book panel: cover, six previews (two per pack), the progress line and
// one of four faces: obtained (wear button), target counting, target ready, other book
// (get the next pack by video).
#include <array>
#include <memory>
#include <string>

#include "data/BookJsonObject.h"
#include "engine/motion/Routine.h"
#include "engine/scene/Node.h"

namespace engine { class Image; class Text; }

class BookItem : public std::enable_shared_from_this<BookItem> {
public:
    // Builds the entry of book `id` on its view `transform`; `Index` is the row's position in
    // the book table (every row counted from 0). Call Wire() once it is owned by a shared_ptr.
    BookItem(engine::Node& transform, int id, int Index);
    ~BookItem();
    BookItem(const BookItem&) = delete;
    BookItem& operator=(const BookItem&) = delete;

    // Binds the buttons and subscribes to the book events (needs shared ownership).
    void Wire();
    // The face for the target book, or the video button; the wear button once obtained.
    void CheckTimeBook();
    // The countdown ended: the target shows its ready face.
    void TimeCom();
    // The countdown text, unless the pack is ready.
    void setTime(const std::string& time);
    // Countdown button: collect at once when ready, else by video.
    void TimeHandle();
    // Collects the target's next pack and moves the countdown on.
    void GetNow();
    // Video button: the next pack by video.
    void ToBuy();
    // Reward of ToBuy: the next pack and the new progress line; the countdown is not touched.
    void CallBack();
    // Grants the next pack and refreshes the previews.
    void RewardCallBack();
    // After the target's pack was collected: same book again, or the next one.
    void LoadNextBook();
    // Previews and the video icon by the packs collected.
    void UpdateItemIcon();
    // Obtained face: the wear button instead of the video button.
    void SetAlreadyBuy();
    void InitText();
    // Unsubscribes from the book events (idempotent).
    void Clean();

    // Wears the whole outfit of `bookId`: on the open dress panel, or by closing the room
    // (which saves it) and opening the dress panel in suit mode. Runs on the start-up component.
    static engine::Routine OneDressFun(int bookId);

    engine::NodeRef transform;
    BookJsonObject m_table;
    engine::NodeRef BuyButton, OneDress;
    int level = 0;
    engine::NodeRef ToTimeObj, timeAD;
    std::array<engine::NodeRef, 6> dressImage;
    std::array<engine::Ref<engine::Image>, 6> mb;
    engine::Ref<engine::Text> timeHintText, timeBtnText, timeText;
    bool IsDress = false;
    int RewardIndex = 0;

private:
    bool IsTarget() const;
    void ShowReady();
    void SetText(engine::Text* text, const std::string& value);
    engine::Node* Child(const std::string& path) const;
    bool subscribed_ = false;
};
