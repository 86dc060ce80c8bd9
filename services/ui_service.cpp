#include "services/ui_service.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_instance.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/ui_image.h"
#include "services/i_pop_up.h"
#include "services/level_manager.h"

#include <algorithm>

namespace {
// Survives scene loads; a later copy destroys its object.
using TheInstance = engine::SceneInstance<UIService>;

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// Only the opacity belongs to the fade; red, green and blue stay as set on the scene.
void SetOpacity(engine::UIImage& mask, float opacity) { mask.color.a = opacity; }

}  // namespace

UIService* UIService::Instance() { return TheInstance::Get(); }

void UIService::OnCreate() {
    if (!TheInstance::Claim(this)) {
        engine::GameObject::Destroy(&Owner());
        return;
    }
    allPopupsActive.clear();
    engine::DontDestroyOnLoad(&Owner());
}

void UIService::OnStart() {
    if (!LevelManager::Instance) {
        engine::Log::Error("UIService: no level manager yet; the screen will not fade in after level loads");
        return;
    }
    LevelManager::Instance->OnLevelChanged.Add(engine::Callback<>::Bind(this, &UIService::OnLevelChanged));
}

// ---------------------------------------------------------------------------------------------------
// Screen fade

void UIService::StartFadeOut() {
    if (!fadeMask) {
        // Nothing to cover the screen with: report the screen as covered so a level load goes on.
        engine::Log::Error("UIService: no fade mask is set");
        StartRoutine([](UIService* self) -> engine::Routine {
            co_await engine::WaitEndOfFrame{};
            self->OnFadeComplete.RaiseIfSubscribed();
        }(this));
        return;
    }
    fadeMask->GetTransform().SetAsLastSibling();
    StartRoutine(FadeOut());
}

void UIService::StartFadeIn() {
    if (!fadeMask) {
        engine::Log::Error("UIService: no fade mask is set");
        return;
    }
    fadeMask->GetTransform().SetAsLastSibling();
    StartRoutine(FadeIn());
}

float UIService::FadeStep() const {
    const float dt = engine::Time::DeltaTime();
    // A fade time of 0 completes at the first step with frame time; while paused it waits like any other.
    if (fadeTime <= 0) return dt > 0 ? 1.0f : 0.0f;
    return dt / fadeTime;
}

engine::Routine UIService::FadeOut() {
    engine::Handle<engine::UIImage> mask = fadeMask;
    // While it covers, the mask takes every press: the screen that goes away cannot be pressed again.
    mask->raycastTarget = true;
    mask->Owner().SetActive(true);
    float t = 0;
    SetOpacity(*mask, Clamp01(t));
    co_await engine::WaitEndOfFrame{};
    for (;;) {
        if (!mask) co_return;
        t += FadeStep();
        if (t >= 1) {
            SetOpacity(*mask, 1);
            OnFadeComplete.RaiseIfSubscribed();
            co_return;
        }
        SetOpacity(*mask, Clamp01(t));
        co_await engine::WaitEndOfFrame{};
    }
}

engine::Routine UIService::FadeIn() {
    engine::Log::Warning("Fade in");
    engine::Handle<engine::UIImage> mask = fadeMask;
    // While it uncovers, presses go through to the new screen: it answers from its first frame.
    mask->raycastTarget = false;
    mask->Owner().SetActive(true);
    float t = 0;
    SetOpacity(*mask, 1 - Clamp01(t));
    co_await engine::WaitEndOfFrame{};
    for (;;) {
        if (!mask) co_return;
        t += FadeStep();
        if (t >= 1) {
            SetOpacity(*mask, 0);
            mask->Owner().SetActive(false);
            co_return;
        }
        SetOpacity(*mask, 1 - Clamp01(t));
        co_await engine::WaitEndOfFrame{};
    }
}

void UIService::OnLevelChanged() {
    if (fadeMask) fadeMask->GetTransform().SetAsLastSibling();
    engine::Log::Warning("4");
    StartFadeIn();
}

// ---------------------------------------------------------------------------------------------------
// Popups

engine::Callback<IPopUp*> UIService::PopupCloseCallback() {
    return engine::Callback<IPopUp*>::Bind(this, &UIService::OnPopupClose);
}

IPopUp* UIService::CurrentActivePopup() const { return allPopupsActive.empty() ? nullptr : allPopupsActive.back().Get(); }

bool UIService::ArePopupsOpen() const { return CurrentActivePopup() != nullptr; }

IPopUp* UIService::OpenPopup(PopupType popUpType, bool closeOthers) {
    if (closeOthers) CloseAllPopups();
    IPopUp* current = CurrentActivePopup();
    if (current && current->IsOnTransition()) return nullptr;

    const std::string path = "Popups/" + ToString(popUpType);
    if (!engine::Resources::HasTemplate(path)) {
        engine::Log::Error("OpenPopup: no popup template at '{}'", path);
        return nullptr;
    }
    if (current) current->Deactivate();
    engine::GameObject* copy = engine::Resources::Instantiate(path, &GetTransform());
    IPopUp* popUp = copy ? copy->GetComponent<IPopUp>() : nullptr;
    if (!popUp) {
        engine::Log::Error("OpenPopup: the template at '{}' has no popup component", path);
        if (copy) engine::GameObject::Destroy(copy);
        if (current) current->Activate();
        return nullptr;
    }
    allPopupsActive.emplace_back(popUp);
    popUp->Open();
    popUp->OnClose.Add(PopupCloseCallback());
    return popUp;
}

void UIService::CloseAllPopups() {
    while (!allPopupsActive.empty()) {
        engine::Handle<IPopUp> top = allPopupsActive.back();
        allPopupsActive.pop_back();
        if (!top) continue;
        top->OnClose.Remove(PopupCloseCallback());
        top->Close();
    }
}

void UIService::OnPopupClose(IPopUp* popUp) {
    // The closing popup is normally the top one; one closed from below leaves the top where it is.
    auto it = std::find_if(allPopupsActive.rbegin(), allPopupsActive.rend(),
                           [popUp](const engine::Handle<IPopUp>& h) { return h.Get() == popUp; });
    const bool wasTop = it == allPopupsActive.rbegin();
    if (it != allPopupsActive.rend()) allPopupsActive.erase(std::next(it).base());
    popUp->OnClose.Remove(PopupCloseCallback());
    if (wasTop)
        if (IPopUp* top = CurrentActivePopup()) top->Activate();
}

void UIService::OnAppPause(bool paused) {
    if (!paused) return;
    if (IPopUp* current = CurrentActivePopup(); current && current->IsOnTransition()) current->ForceTransition();
}
