#pragma once
// A row of buttons along the bottom of a development scene, each bound to a handler of the scene's
// test component, spread evenly about the centre.
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_factory.h"

#include <initializer_list>

template <typename T>
struct TestButton {
    const char* name;
    const char* text;
    unsigned color;  // 0xRRGGBB
    void (T::*handler)();
};

struct TestButtonRow {
    engine::Vec2 size{120, 70};  // canvas units per button
    float gap = 8;               // canvas units between two buttons
    float bottom = 52;           // canvas units from the bottom edge to the buttons' centres
    float fontSize = 24;
};

template <typename T>
void AddTestButtons(engine::Transform* root, T* target, const TestButtonRow& row, std::initializer_list<TestButton<T>> buttons) {
    const float step = row.size.x + row.gap;
    const float first = -0.5f * step * static_cast<float>(buttons.size() - 1);
    int i = 0;
    for (const TestButton<T>& b : buttons) {
        const engine::Vec2 at{first + step * static_cast<float>(i++), row.bottom};
        engine::GameObject* button = engine::UIFactory::Button(b.name, root, engine::UIPlacement::At({0.5f, 0}, row.size, at),
                                                               b.text, engine::Color::FromHex(b.color), row.fontSize);
        button->GetComponent<engine::Button>()->onClick.Add(engine::Callback<>::Bind(target, b.handler));
    }
}
