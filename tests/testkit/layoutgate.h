#ifndef QVN_TEST_LAYOUTGATE_H
#define QVN_TEST_LAYOUTGATE_H

#include <QSemaphore>
#include <QtGlobal>

#include <atomic>
#include <memory>

// Holds the layout of a print (TextLayout) on its thread at its question
// `at`, within Qt's layout, until the print halts it: a test that acts
// while a layout runs waits for reached() and knows that it still runs, and
// where. Then counts the questions the layout asks: none, when the halt
// stops it there. One gate at a time.
class LayoutGate
{
public:
    explicit LayoutGate(qint64 at);
    ~LayoutGate();
    Q_DISABLE_COPY(LayoutGate)

    // Runs the event loop until the layout is there; false when it never
    // came so far (it ended first, or hung).
    bool reached();
    // Whether a halt let the layout go, and the questions it asked after.
    bool halted() const { return state->halted.load(); }
    qint64 askedAfter() const { return state->after.load(); }

private:
    struct State {
        QSemaphore arrived;
        std::atomic<bool> passed{false};
        std::atomic<bool> halted{false};
        std::atomic<qint64> after{0};
    };
    // Shared with the layout's thread.
    std::shared_ptr<State> state = std::make_shared<State>();
};

#endif
