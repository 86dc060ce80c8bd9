#pragma once
// The ranking's pictures, drawn in code: the three flags (at 3:2 inside a square picture, clear above
// and below) and the gold, silver and bronze crowns. Registered with the engine's sprite drawings under
// "sprites/flag_arg.png", "sprites/flag_spain.png", "sprites/flag_usa.png", "sprites/crown_gold.png",
// "sprites/crown_silver.png", "sprites/crown_bronze.png"; drawn when first shown.
void RegisterRankingSprites();
