#pragma once
// The ranking's templates, laid out in code with the colours and sizes of "Datas/Ranking":
//   "Ranking/Window"            the window (its own canvas above the screens): title, close button, grid
//   "Ranking/DefaultRow"        a row with crown, name and score
//   "Ranking/CustomizableRow"   an empty row that its tabs fill
//   "Ranking/CrownTab", "Ranking/NameTab", "Ranking/ScoreTab", "Ranking/FakeFlagTab", "Ranking/FakePingTab"
// Registers the ranking's sprites as well. Safe to call more than once.
void RegisterRankingTemplates();
