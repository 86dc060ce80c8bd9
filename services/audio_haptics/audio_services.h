#pragma once
// Creates the audio and haptics managers that live for the whole run (music, sound effects, their
// fronts, vibration) unless they exist already. Every scene that can be the first one calls it.
void EnsureAudioServices();
