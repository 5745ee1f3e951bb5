/*
 * Offers small helpers: a repeating timer built on a tween, underlined clickable text, and calls
 * passed on to an address opener, a share sheet and a media scanner. Those three services may be
 * absent, and a call then returns without doing its work. The timer needs a live world, while
 * CreateLink works on the node of the text it is given.
 */
#include "core/Tools.h"

#include <cfenv>
#include <cmath>

#include <spdlog/spdlog.h>

#include "engine/scene/Graphic.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "platform/BuildConfig.h"

engine::TweenPtr Tools::RepeatInterval(int repeat, float intervalTime, std::function<void()> action,
                                       std::function<void()> endAction) {
    engine::World* world = engine::World::Current();
    if (!world) {
        spdlog::error("RepeatInterval: no live world to run the timer in");
        return nullptr;
    }
    struct State {
        float a = 0;
        int repeat = 0;
        std::function<void()> action, endAction;
    };
    auto state = std::make_shared<State>(State{0, repeat, std::move(action), std::move(endAction)});
    // The value goes from 0 to 0, so only the loop ends matter. With repeat 3 and intervalTime
    // 0.5, action runs at 0.5, 1 and 1.5 s; the counter reads 3, 2, 1 before each decrement, so
    // endAction follows the third action.
    engine::TweenPtr tween = world->tweens().To([state] { return state->a; }, [state](float v) { state->a = v; }, 0.f,
                                                intervalTime);
    tween->SetEase(engine::Ease::Linear).SetLoops(repeat).OnStepComplete([state] {
        if (state->action) state->action();
        int before = state->repeat--;
        if (before <= 1 && state->endAction) state->endAction();
    });
    return tween;
}

int Tools::UnderlineCount(float textWidth, float underscoreWidth) {
    // Keeps the division below from a zero width. There, 105 over 10 is 10.5 and gives 10, while
    // 115 over 10 is 11.5 and gives 12.
    if (underscoreWidth <= 0) return 0;
    // nearbyint follows the default rounding mode, which rounds halves to the even neighbour.
    return int(std::nearbyint(textWidth / underscoreWidth));
}

void Tools::CreateLink(engine::Text* text, std::function<void()> onClickBtn) {
    if (!text) return;
    engine::Node& node = text->GetNode();
    engine::NodePtr line = node.CreateChild("Underline");
    auto* copy = line->AddComponent<engine::Text>();
    copy->color = text->color;
    copy->fontSize = text->fontSize;
    copy->alignment = text->alignment;
    copy->wrap = false;
    copy->bold = text->bold;
    // The underline overlaps the text and must not take the presses meant for it.
    copy->raycastTarget = false;
    auto& r = line->rect();
    r.localScale = {1, 1, 1};
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = node.rect().pivot;
    // Lower-left offset (0, 0), upper-right (0, -15): the copy's top edge sits 15 units lower.
    r.sizeDelta = {0, -15};
    // Makes up for the pivot: at pivot.y 0.5 this is -7.5, which keeps the lower offset at 0 and
    // the upper one at -15.
    r.anchoredPosition = {0, -15 * r.pivot.y};

    // assign(count, char), not a literal: GCC 12 at -O3 sees a false overlap in the latter.
    copy->text.assign(1, '_');
    // Measured after size and bold are copied, since both can alter the underscore's width.
    int n = UnderlineCount(text->PreferredWidth(), copy->PreferredWidth());
    if (n > 1) copy->text.assign(static_cast<size_t>(n), '_');

    if (onClickBtn) {
        text->raycastTarget = true;
        auto* button = node.GetComponent<engine::Button>();
        if (!button) button = node.AddComponent<engine::Button>();
        button->AddListener(std::move(onClickBtn));
    }
}

void Tools::OpenAppStore() { OpenUrl("market://details?id=" + platform::CurrentBuildConfig().appIdentifier); }

bool Tools::OpenUrl(const std::string& url) {
    if (!urlOpener) {
        spdlog::warn("no address opener installed; not opening {}", url);
        return false;
    }
    return urlOpener->OpenUrl(url);
}

void Tools::ShareSprite(const std::string& filePath, const std::string& title, const std::string& shareURL) {
    if (!share) {
        spdlog::warn("no share sheet installed; not sharing {}", filePath);
        return;
    }
    share->ShareImage(filePath, title, shareURL);
}

void Tools::ScanFile(const std::vector<std::string>& path) {
    if (!mediaScanner) return;
    // A scan that throws is logged and the exception goes no further, so the caller carries on.
    try {
        mediaScanner->ScanFile(path);
    } catch (const std::exception& e) {
        spdlog::warn("media scan failed: {}", e.what());
    } catch (...) {
        spdlog::warn("media scan failed");
    }
}
