#pragma once

namespace gr {

// Registers the UI component types under their class names, for templates: Canvas,
// RectTransform, Image, Text, Button, Slider. Safe to call more than once.
void RegisterUiComponents();

}  // namespace gr
