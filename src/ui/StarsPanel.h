#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace gr {

class Image;
class Text;

// The victory card's three stars, lit for what the drive earned, each with the line that says
// what it stands for (finish, coins taken of the level's coins, no block lost), and the level's
// best count. Filled when the card is first shown, after the victory.
class StarsPanel : public Component {
public:
    std::vector<Ref<Image>> stars;
    std::vector<Ref<Text>> labels;
    Ref<Text> bestText;
    Color litColor{1.0f, 0.8235f, 0.2471f, 1.0f};
    Color unlitColor{0.32f, 0.35f, 0.42f, 1.0f};

    void Start() override;

    static void Fields(FieldTable<StarsPanel>& t) {
        t.Field("stars", &StarsPanel::stars).Field("labels", &StarsPanel::labels).Field("bestText", &StarsPanel::bestText)
            .Field("litColor", &StarsPanel::litColor).Field("unlitColor", &StarsPanel::unlitColor);
    }
};

}  // namespace gr
