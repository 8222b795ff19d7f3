#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace gr {

// The game's two-state button. Setting the state from code (ToggleOn, ToggleOff) only changes
// the look; a click flips it and raises onClick with the new state.
class Toggle : public Component {
public:
    enum class Mode { ColorSwap = 0, SpriteSwap = 1 };

    // What the toggle needs of the image that shows its state.
    class TargetImage {
    public:
        virtual ~TargetImage() = default;
        virtual void SetSprite(const std::string& sprite) = 0;
        virtual void SetColor(const Color& color) = 0;
    };

    Mode transition = Mode::ColorSwap;
    std::string spriteOn;
    std::string spriteOff;
    Color colorOn{1.0f};
    Color colorOff{1.0f};
    Ref<TargetImage> targetImage;
    bool isOn = true;
    Event<bool> onClick;

    void Start() override;

    void ToggleOn();
    void ToggleOff();
    bool IsOn() const { return isOn; }
    void OnClick();
    // The pointer-click handler of the screen.
    void OnPointerClick() { OnClick(); }

    static void Fields(FieldTable<Toggle>& t);

private:
    void Show(const std::string& sprite, const Color& color);
};

// Read from a number (0, 1) or from the mode's name ("ColorSwap", "SpriteSwap").
template <>
struct FieldCodec<Toggle::Mode> {
    static bool Read(Toggle::Mode& v, const Json& j, FieldContext&);
};

}  // namespace gr
