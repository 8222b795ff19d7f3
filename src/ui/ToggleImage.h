#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "ui/Toggle.h"

namespace gr {

class Image;

// Lets a Toggle show its state on an engine Image: a sprite is an icon name ("SpeakerOn"; empty
// for the plain rect), a colour the image's colour. The image is the one set here, else the
// Image on this object.
class ToggleImage : public Component, public Toggle::TargetImage {
public:
    Ref<Image> image;

    void SetSprite(const std::string& sprite) override;
    void SetColor(const Color& color) override;
    Image* Target() const;

    static void Fields(FieldTable<ToggleImage>& t) { t.Field("image", &ToggleImage::image); }
};

}  // namespace gr
