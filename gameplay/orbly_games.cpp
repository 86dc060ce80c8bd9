/*
 * Defines the marker's constructor, which adds nothing to the default construction.
 */
#include "gameplay/orbly_games.h"

OrblyGames::OrblyGames() = default;
