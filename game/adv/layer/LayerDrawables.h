#pragma once
// Makes restored layers of every drawable kind build their drawable (the background, second background,
// colour, snapshot, effect holder, sprite, animation and model); the adventure scene calls it once.

void RegisterLayerDrawables();
