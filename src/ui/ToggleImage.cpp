/*
 * Passes a toggle's sprite or colour to an engine Image, looked up again on each call; with no
 * image the call is dropped.
 */
#include "ui/ToggleImage.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace gr {

Image* ToggleImage::Target() const {
    if (Image* i = image.Get()) return i;
    return GetObject().GetComponent<Image>();
}

void ToggleImage::SetSprite(const std::string& sprite) {
    if (Image* i = Target()) i->SetSprite(sprite);
}

void ToggleImage::SetColor(const Color& color) {
    if (Image* i = Target()) i->SetColor(color);
}

}  // namespace gr
