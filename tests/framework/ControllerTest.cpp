/*
 * Checks that the shared Controller, which passes a message to the views registered for its name,
 * stops calling a view once it is destroyed, both between messages and in the middle of a
 * dispatch.
 */
#include "framework/Base.h"
#include "framework/Controller.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace quarnel {
namespace {

// A view component that counts the messages it is given.
class CountingView final : public platform::ComponentOf<CountingView, View> {
public:
    static constexpr std::string_view kTypeName = "CountingView";
    // Static, so the count can still be read after the view itself is gone.
    static inline int calls = 0;
    void OnMessage(const Message&) override { ++calls; }
};

struct CallCountingView : IView {
    explicit CallCountingView(int& calls) : calls(calls) {}
    void OnMessage(const Message&) override { ++calls; }
    int& calls;
};

// Destroys another view when it hears a message.
struct DestroyingView : IView {
    explicit DestroyingView(std::unique_ptr<IView>& victim) : victim(victim) {}
    void OnMessage(const Message&) override { victim.reset(); }
    std::unique_ptr<IView>& victim;
};

TEST(Controller, ADestroyedViewComponentIsNoLongerCalled) {
    platform::Engine engine;
    platform::GameObject& panel = engine.scene().CreateObject("Panel");
    auto* view = panel.AddComponent<CountingView>();
    view->RegisterMessage(view, {"Ping", "Pong"});
    CountingView::calls = 0;
    Controller::Instance().ExecuteCommand(Message("Ping"));
    EXPECT_EQ(CountingView::calls, 1);
    engine.Destroy(panel);
    // The step gives the engine a frame in which to carry out the destruction before messages are
    // sent again.
    engine.Step(0.016f);
    Controller::Instance().ExecuteCommand(Message("Ping"));
    Controller::Instance().ExecuteCommand(Message("Pong"));
    EXPECT_EQ(CountingView::calls, 1);
}

TEST(Controller, AViewDestroyedDuringADispatchIsSkipped) {
    int calls = 0;
    std::unique_ptr<IView> victim = std::make_unique<CallCountingView>(calls);
    DestroyingView destroyer(victim);
    Controller& controller = Controller::Instance();
    // The destroyer is registered first so that it hears the message first and frees the victim
    // while the victim's own call is still to come.
    controller.RegisterViewCommand(&destroyer, {"Ping"});
    controller.RegisterViewCommand(victim.get(), {"Ping"});
    controller.ExecuteCommand(Message("Ping"));
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(calls, 0);
    // The controller outlives this test and the destroyer does not, so its registration must be
    // taken back.
    controller.RemoveViewCommand(&destroyer, {"Ping"});
}

}  // namespace
}  // namespace quarnel
