#pragma once
// The emoji meter's faces, drawn in code and registered with the engine's sprite drawings:
//   success  "sprites/emoji_happy.png", "sprites/emoji_star_eyes.png"
//   neutral  "sprites/emoji_neutral.png", "sprites/emoji_unsure.png"
//   failure  "sprites/emoji_sad.png", "sprites/emoji_crying.png"
void RegisterEmojiSprites();
