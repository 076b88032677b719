/*
 * Forwards a view's message names to the shared Controller; a null view or an empty list is
 * ignored and changes nothing there.
 */
#include "framework/Base.h"

namespace quarnel {

void Base::RegisterMessage(IView* view, const std::vector<std::string>& messages) {
    if (!view || messages.empty()) return;
    Controller::Instance().RegisterViewCommand(view, messages);
}

void Base::RemoveMessage(IView* view, const std::vector<std::string>& messages) {
    if (!view || messages.empty()) return;
    Controller::Instance().RemoveViewCommand(view, messages);
}

}  // namespace quarnel
