#pragma once
// Host side: drawing the scene into a viewport.
#include "host/interval.h"

class ViewExp;

// Redraws the viewport's picture: cleared to the background, then every node of the scene
// that is not hidden displays its object, in scene order. This host evaluates every object
// anew before it draws it (ObjectValidity at t), so the objects' cached values are current.
void RedrawViewport(ViewExp& view, TimeValue t);
