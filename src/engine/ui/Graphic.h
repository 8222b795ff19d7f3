#pragma once
#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/render/FrameDesc.h"

namespace gr {

class RectTransform;

// How one graphic is to be drawn this frame: its rect in pixels (after any press scale), the
// pixels per canvas unit for sizes given in canvas units, and whether a disabled control above
// it greys it.
struct GraphicDraw {
    PixelRect rect;
    float pixelsPerUnit = 1.0f;
    bool greyed = false;
};

// Base of everything drawn on a canvas. The element's rect comes from the RectTransform on the
// same object; a graphic with raycastTarget set takes pointer input over that rect.
class Graphic : public Component {
public:
    Color color{1.0f};
    bool raycastTarget = true;

    void SetColor(const Color& c) { color = c; }
    // A control's state look over the colour (multiplied tint, optionally greyed). Run-time only:
    // templates set `color`, the owning button sets this.
    void SetStateTint(const Color& tint, bool greyed);
    Color StateTint() const { return stateTint_; }
    bool StateGreyed() const { return stateGreyed_; }

    // A colour as drawn: greyed (by the state or by `greyed`), then multiplied by the tint.
    Color Shade(const Color& c, bool greyed) const;
    Color DrawColor(bool greyed = false) const { return Shade(color, greyed); }

    RectTransform* GetRectTransform() const;
    bool TakesPointer() const { return raycastTarget && IsActiveAndEnabled(); }

    virtual void Emit(FrameDesc& frame, const GraphicDraw& draw) const = 0;

private:
    Color stateTint_{1.0f};
    bool stateGreyed_ = false;
};

}  // namespace gr
