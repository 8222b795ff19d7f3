#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

class BodyPart;
class Text;

// A short, plain description of a part of one kind and level, shown on a long press of a part on
// the grid and when a shop item sells its first part. The words come from content (kinds, texts),
// so they can be changed without code. The panel takes no pointer input, hides the build hint it
// stands in for, and goes at the next press, after showSeconds, or when the drive begins.
class PartInfo : public Component {
public:
    static Ref<PartInfo> Instance;

    Ref<Object> panel;
    Ref<Text> title;
    Ref<Text> body;
    Ref<Object> hint;  // hidden while the panel shows, shown again after
    // Per part id: the kind's name, and one text per level.
    std::vector<std::string> kinds;
    std::vector<std::vector<std::string>> texts;
    // {0} the kind's name, {1} the level as the player counts it (one pip is level 1).
    std::string titleFormat = "{0}  \u2022  level {1}";
    float holdSeconds = 0.6f;
    // How far the pointer may wander during a long press, as a share of the screen's height.
    float moveTolerance = 0.02f;
    float showSeconds = 6.0f;

    static void Fields(FieldTable<PartInfo>& t) {
        t.Field("panel", &PartInfo::panel).Field("title", &PartInfo::title).Field("body", &PartInfo::body)
            .Field("hint", &PartInfo::hint).Field("kinds", &PartInfo::kinds).Field("texts", &PartInfo::texts)
            .Field("titleFormat", &PartInfo::titleFormat).Field("holdSeconds", &PartInfo::holdSeconds)
            .Field("moveTolerance", &PartInfo::moveTolerance).Field("showSeconds", &PartInfo::showSeconds);
    }

    void Awake() override;
    void Start() override;
    void Update() override;

    // Shows the description of the part's kind and level; false (and nothing shown) when the
    // content has no text for it or the drive has begun.
    bool Describe(const BodyPart& part);
    bool Describe(int partId, int partLvl);
    void Hide();
    bool IsShown() const { return shown_; }
    // The title and text for a kind and level; empty when the content has none.
    std::string TitleOf(int partId, int partLvl) const;
    std::string TextOf(int partId, int partLvl) const;

private:
    void TrackLongPress();
    float Now() const;

    bool shown_ = false;
    bool hidHint_ = false;
    float hideAt_ = 0.0f;
    Ref<BodyPart> pressed_;
    float pressStart_ = 0.0f;
    glm::vec2 downAt_{0.0f};
    bool pressSettled_ = false;  // the press was described, or moved too far to count
};

}  // namespace gr
