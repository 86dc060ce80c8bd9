#pragma once
// The development scene "EmojiMeterTest": the emoji meter driven from one button per mood, with its
// messages, faces and places from "Datas/EmojiMeter".
namespace engine {
class Scene;
}

void BuildEmojiMeterScene(engine::Scene& scene);
