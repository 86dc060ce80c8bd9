/*
 * Fills and runs a popup that stops game time and lays itself over the other canvases. Setup picks
 * the normal or the end view, writes the texts, sets the time scale to 0 and raises the parent's
 * canvas; the next button undoes the last two before closing. Both views' buttons lead to the same
 * handler.
 */
#include "screens/high_result_popup.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

#include <fmt/format.h>
#include <algorithm>

// Counts outside 1 to 10 take the nearest word: 3 gives "three" and "s", 14 gives "ten" and "s". A
// format that fmt rejects is returned unformatted, so the label still shows text.
std::string HighResultPopup::EndMessage(const std::string& format, int32_t n) const {
    const std::string& word = numberWords[static_cast<size_t>(std::clamp(n - 1, 0, 9))];
    const std::string plural = n == 1 ? "" : "s";
    try {
        return fmt::format(fmt::runtime(format), word, plural);
    } catch (const fmt::format_error&) {
        return format;
    }
}

void HighResultPopup::Setup(int32_t numberIndex, int32_t number, bool endView, int32_t numberMaxCubesCollapsed) {
    if (normalViewObj) normalViewObj->SetActive(!endView);
    if (endViewObj) endViewObj->SetActive(endView);
    if (cubeImg && !cubesIcons.empty()) {
        // Index 7 (256) picks entry 1; indices past the list reuse its last colour.
        const int last = static_cast<int>(cubesIcons.size()) - 1;
        cubeImg->color = cubesIcons[static_cast<size_t>(std::clamp(numberIndex - 6, 0, last))];
    }
    if (numberTxt) numberTxt->text = fmt::format("{}", number);
    engine::Time::SetTimeScale(0);
    if (endMessage) {
        endMessageFormat = endMessage->text;
        endMessage->text = EndMessage(endMessageFormat, numberMaxCubesCollapsed);
    }
    RaiseCanvas(true);
}

void HighResultPopup::OnCreate() {
    IPopUp::OnCreate();
    transitionTimeMode = engine::TimeMode::Unscaled;
}

void HighResultPopup::OnStart() {
    for (auto* button : {&nextButton, &endViewNextButton})
        if (*button) (*button)->onClick.Add(engine::Callback<>::Bind(this, &HighResultPopup::OnNextButtonPressed));
}

void HighResultPopup::OnNextButtonPressed() {
    if (closing) return;  // a second press must not close (and pop the popup stack) twice
    closing = true;
    engine::Time::SetTimeScale(1);
    RaiseCanvas(false);
    Close();
}

void HighResultPopup::RaiseCanvas(bool raise) {
    engine::Transform* parent = GetTransform().Parent();
    engine::Canvas* canvas = parent ? parent->Owner().GetComponent<engine::Canvas>() : nullptr;
    if (!canvas) return;
    if (raise) {
        // Above every other canvas (the HUD included), whatever their orders; put back when it closes.
        if (!raised) savedSortOrder = canvas->sortOrder;
        // With this canvas at 0 and others at 5 and 10, the result is 11; a canvas already higher
        // than the rest keeps its order.
        int top = canvas->sortOrder;
        for (const engine::Canvas* other : engine::Canvas::RootCanvasesInOrder())
            if (other != canvas) top = std::max(top, other->sortOrder + 1);
        canvas->sortOrder = top;
        raised = true;
    } else if (raised) {
        canvas->sortOrder = savedSortOrder;
        raised = false;
    }
}
