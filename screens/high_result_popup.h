#pragma once
// Celebrates a high cube number: the cube's picture and number, game time stopped while it is open,
// and the end view when the highest number of the game is reached. Its transitions run on real time,
// as it stops game time itself right after opening.
#include "engine/core/object.h"
#include "services/i_pop_up.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
class UIImage;
}  // namespace engine

class HighResultPopup : public IPopUp {
public:
    // `numberIndex` is log2(number) - 1 (6 for 128).
    void Setup(int32_t numberIndex, int32_t number, bool endView, int32_t numberMaxCubesCollapsed);
    // Time runs again; the popup closes.
    void OnNextButtonPressed();

    engine::Handle<engine::Button> nextButton;
    std::vector<engine::Color> cubesIcons;  // entry 0 pictures 128, entry 1 256, ...
    engine::Handle<engine::UIImage> cubeImg;
    engine::Handle<engine::Text> numberTxt;
    engine::Handle<engine::GameObject> normalViewObj;
    engine::Handle<engine::GameObject> endViewObj;
    engine::Handle<engine::Button> endViewNextButton;
    engine::Handle<engine::Text> endMessage;  // its text in the template is the message's format
    std::string endMessageFormat;
    std::array<std::string, 10> numberWords = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};

    // The end message for `format` ({0}: the number word, {1}: "" or "s").
    std::string EndMessage(const std::string& format, int32_t numberMaxCubesCollapsed) const;

    void OnCreate() override;
    void OnStart() override;

private:
    // Raises the canvas of the popup's parent above every other canvas, or puts its order back.
    void RaiseCanvas(bool raise);
    bool closing = false;
    bool raised = false;
    int savedSortOrder = 0;
};
