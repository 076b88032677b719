/*
 * Swaps plain spaces for no-break spaces each time the text reports stale vertices, through a
 * callback that Awake registers once.
 */
#include "ui/NonBreakingSpace.h"

#include "platform/core/Ref.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace quarnel {

using namespace platform;

// The widget may outlive this component: the notice holds it weakly.
void NonBreakingSpace::Awake() {
    Text* text = gameObject()->GetComponent<Text>();
    if (!text) return;
    Ref<NonBreakingSpace> self(this);
    text->RegisterDirtyVerticesCallback([self] {
        if (NonBreakingSpace* live = self.get()) live->Replace();
    });
}

void NonBreakingSpace::Replace() {
    Text* text = gameObject()->GetComponent<Text>();
    // Leaving when no plain space is left also ends the cycle: if setText makes the vertices stale
    // again, the callback finds nothing to replace.
    if (!text || text->text().find(' ') == std::string::npos) return;
    std::string replaced;
    for (char c : text->text()) {
        if (c == ' ') {
            replaced.append(no_breaking_space);
        } else {
            replaced.push_back(c);
        }
    }
    text->setText(std::move(replaced));
}

}  // namespace quarnel
