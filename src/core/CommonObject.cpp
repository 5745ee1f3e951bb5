/*
 * Switches the background music and plays an effect wherever the pointer goes down. Awake
 * publishes the instance and applies the saved music switch; after that the Music event drives
 * SetBGSwitch. InsClickPtc has to build the effect before touches can show, and there is a single
 * copy of it. Each press therefore makes Update stop the running ClickEffect and start it afresh
 * at the new place.
 */
#include "core/CommonObject.h"

#include <cmath>

#include <spdlog/spdlog.h>

#include "core/AssetsPath.h"
#include "core/EventCenter.h"
#include "core/Helper.h"
#include "core/MusicSource.h"
#include "data/CommonData.h"
#include "engine/motion/TweenShortcuts.h"
#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/views/ViewTemplate.h"

CommonObject* CommonObject::instance = nullptr;

void CommonObject::Awake() {
    instance = this;
    bg = GetNode().GetComponent<MusicSource>();
    EventCenter::AddListener(EventType::Music, this, &CommonObject::SetBGSwitch);
    // The event only reports changes, so the saved setting is applied once by hand.
    SetBGSwitch(CommonData::Instance().GameData().MusicSwitch());
}

void CommonObject::OnDestroy() {
    EventCenter::RemoveListener(EventType::Music, this, &CommonObject::SetBGSwitch);
    if (clickTween) StopCoroutine(clickTween);
    // Leaves the pointer alone if another instance has taken it over since.
    if (instance == this) instance = nullptr;
}

void CommonObject::SetBGSwitch(bool active) {
    MusicSource* source = bg.get();
    if (!source) return;
    if (active) {
        source->Play();
    } else {
        source->Stop();
    }
}

void CommonObject::InsClickPtc(engine::Node* parent) {
    if (!parent) return;
    engine::World& world = GetWorld();
    engine::NodePtr effect = world.templates().Instantiate(AssetsPath::ClickPtc, parent);
    if (!effect) {
        spdlog::error("CommonObject: touch effect \"{}\" could not be built", AssetsPath::ClickPtc);
        return;
    }
    clickPtc = effect;
    auto image = [&](size_t i) { return effect->Child(i) ? effect->Child(i)->GetComponent<engine::Image>() : nullptr; };
    engine::Node* ring1 = effect->Find("img_1");
    engine::Node* ring2 = effect->Find("img_2");
    clickEff_1 = ring1 ? ring1->GetComponent<engine::Image>() : nullptr;
    clickEff_2 = ring2 ? ring2->GetComponent<engine::Image>() : nullptr;
    clickStars.clear();
    // Each child from index 2 on is taken as a star, so the template has to keep its two rings in
    // the first two places. A child without an Image is stored as null and skipped later.
    for (size_t i = 2; i < effect->ChildCount(); ++i) clickStars.emplace_back(image(i));
    // Parked below and left of the screen, out of sight on every screen shape, until a touch.
    float h = world.ScreenSize().y / world.CanvasScale(*effect);
    effect->SetWorldPosition({-h, -h, 0});
}

void CommonObject::SetActive(bool isShow) { Helper::SetActive(clickPtc.get(), isShow); }

void CommonObject::Update() {
    if (!GetWorld().PointerDownThisFrame() || !clickPtc) return;
    // Stops the waiting coroutine, whose later fades would hit the new effect; tweens already
    // started are killed in ClickEffect.
    if (clickTween) StopCoroutine(clickTween);
    clickTween = StartCoroutine(ClickEffect());
}

engine::Routine CommonObject::ClickEffect() {
    engine::World& world = GetWorld();
    engine::Image* ring1 = clickEff_1.get();
    engine::Image* ring2 = clickEff_2.get();
    engine::Node* effect = clickPtc.get();
    // The first ring is required, the second optional.
    if (!ring1 || !effect) co_return;
    auto& tweens = world.tweens();
    // Stop what an earlier touch left running, so its fades cannot land on this one.
    tweens.Kill(&ring1->GetNode());
    if (ring2) tweens.Kill(&ring2->GetNode());

    engine::Vec2 at = world.ScreenToWorld(world.PointerPosition(), world.CanvasScale(*effect));
    effect->SetWorldPosition({at.x, at.y, 0});

    auto& random = world.random();
    for (auto& ref : clickStars) {
        engine::Image* star = ref.get();
        if (!star) continue;
        engine::Node& n = star->GetNode();
        tweens.Kill(&n);
        n.SetLocalPosition(engine::Vec3{0, 0, 0});
        star->color = engine::Color::White();
        float s = random.Range(0.3f, 1.0f);
        n.rect().localScale = {s, s, 1};
        // The random part covers the full circle, so a star can fly any way. With z at 0 and a
        // random 90 the angle is 180 degrees, and d = 200 sends the star to about (-200, 0).
        float up = (n.rect().localEulerAngles.z + 90.f + float(random.Range(0, 360))) * float(M_PI) / 180.f;
        float d = float(random.Range(150, 250));
        engine::DOLocalMove(n, {std::cos(up) * d, std::sin(up) * d, 0}, 1.2f);
    }

    ring1->GetNode().SetLocalPosition(engine::Vec3{0, 0, 0});
    ring1->GetNode().rect().localScale = {0.5f, 0.5f, 0};
    ring1->color = engine::Color{1, 1, 1, 0.5f};
    engine::DOScale(ring1->GetNode(), 1.f, 1.f);
    if (ring2) {
        ring2->GetNode().rect().localScale = {0, 0, 0};
        ring2->color = engine::Color::White();
        engine::DOScale(ring2->GetNode(), 1.f, 1.f);
    }

    // The rings fade from 0.7 s to 1.0 s, ending together with their growth. The stars fade from
    // 0.85 s to 1.0 s, so they vanish while their 1.2 s flight is still going on.
    co_await engine::Seconds{0.7f};
    // Read again after the wait, because the images may have been destroyed in the meantime.
    if ((ring1 = clickEff_1.get())) engine::DOFade(*ring1, 0.f, 0.3f);
    if ((ring2 = clickEff_2.get())) engine::DOFade(*ring2, 0.f, 0.3f);

    co_await engine::Seconds{0.15f};
    for (auto& ref : clickStars)
        if (engine::Image* star = ref.get()) engine::DOFade(*star, 0.f, 0.15f);
}
