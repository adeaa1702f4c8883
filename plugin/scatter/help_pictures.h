#pragma once
// The help pictures of the scatter object's rollouts (140 x 50 pictures under the controls
// they explain), shown or hidden all at once.
namespace verrandor {

class Verrandor;

// Whether the user wants the pictures (false at load).
bool HelpPicturesShown();
void SetHelpPicturesShown(bool shown);
// A closed Base Param rollout leaves the templates' layout behind: the next opening shows
// the pictures until it applies the wanted state.
void MarkHelpPicturesShownByTemplates();
// Brings the object's rollouts in the command panel (open or rolled up) to the wanted state:
// each picture shown or hidden, the controls below it moved down or up by its height, and
// each rollout's panel height changed by as much. Does nothing when they already show the
// wanted state.
void ToggleHelpPictures(Verrandor& object);

}  // namespace verrandor
