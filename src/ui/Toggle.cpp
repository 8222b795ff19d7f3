/*
 * Keeps an on/off state and mirrors it on a target image, by sprite or by colour. Start, ToggleOn,
 * ToggleOff and clicks all end in Show, so state and look change together; only a click raises the
 * event.
 */
#include "ui/Toggle.h"

namespace gr {

void Toggle::Fields(FieldTable<Toggle>& t) {
    t.Field("transition", &Toggle::transition)
        .Field("spriteOn", &Toggle::spriteOn)
        .Field("spriteOff", &Toggle::spriteOff)
        .Field("colorOn", &Toggle::colorOn)
        .Field("colorOff", &Toggle::colorOff)
        .Field("targetImage", &Toggle::targetImage)
        .Field("isOn", &Toggle::isOn);
}

// Applies the state loaded from scene data to the image without raising onClick.
void Toggle::Start() {
    if (isOn) ToggleOn();
    else ToggleOff();
}

void Toggle::ToggleOn() {
    isOn = true;
    Show(spriteOn, colorOn);
}

void Toggle::ToggleOff() {
    isOn = false;
    Show(spriteOff, colorOff);
}

void Toggle::Show(const std::string& sprite, const Color& color) {
    TargetImage* image = targetImage.Get();
    if (!image) return;
    if (transition == Mode::SpriteSwap) image->SetSprite(sprite);
    else if (transition == Mode::ColorSwap) image->SetColor(color);
}

void Toggle::OnClick() {
    const bool wasOn = isOn;
    isOn = !isOn;
    if (wasOn) ToggleOff();
    else ToggleOn();
    // Raised last, so a listener that reads IsOn or the image finds the new state.
    onClick.Invoke(isOn);
}

// On failure v keeps its previous value: 2, an unknown name or any other JSON type returns false.
bool FieldCodec<Toggle::Mode>::Read(Toggle::Mode& v, const Json& j, FieldContext&) {
    if (j.is_number_integer()) {
        const int n = j.get<int>();
        if (n != 0 && n != 1) return false;
        v = Toggle::Mode(n);
        return true;
    }
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        if (name == "ColorSwap") v = Toggle::Mode::ColorSwap;
        else if (name == "SpriteSwap") v = Toggle::Mode::SpriteSwap;
        else return false;
        return true;
    }
    return false;
}

}  // namespace gr
