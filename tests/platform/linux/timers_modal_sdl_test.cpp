// The timers while a modal box is up, in the window layer on SDL: its modal
// loop hands out every tick that falls due, in due-time order.
#include "platform/linux/layer_linux.h"
#include "tests/platform/timer_test_fixture.h"

namespace {

struct ModalClock {
    int elapsedMs;
    int endMs;
    int stepMs;
};

// Each turn of the modal loop, another 40 ms pass.
bool ModalTurn(void* context) {
    auto* clock = static_cast<ModalClock*>(context);
    if (clock->elapsedMs >= clock->endMs) return true;
    clock->elapsedMs += clock->stepMs;
    TestingAdvanceClock(clock->stepMs);
    return false;
}

TEST_F(TimerTest, ModalLoopDeliversEveryDueTickInOrder) {
    const std::vector<TimerSpec> timers(std::begin(SCENE_TIMERS), std::end(SCENE_TIMERS));
    Start(timers);
    ModalClock clock{0, 1000, 40};
    LayerModalLoop(ModalTurn, &clock);
    EXPECT_EQ(g_dispatched, GridTicks(timers, 0, 1000));
    // The main loop goes on from there.
    TestingAdvanceClock(100);
    EXPECT_EQ(Poll(), GridTicks(timers, 1000, 1100));
}

}  // namespace
