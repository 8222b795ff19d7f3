/*
 * Sets a label's text, doing nothing when the label reference is empty.
 */
#include "ui/Screen.h"

#include "engine/ui/Text.h"

namespace gr {

void Screen::SetLabel(const Ref<Text>& label, std::string text) {
    if (Text* t = label.Get()) t->SetText(std::move(text));
}

}  // namespace gr
