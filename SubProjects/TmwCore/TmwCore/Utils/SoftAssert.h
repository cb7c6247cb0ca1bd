#pragma once

#include <QtGlobal>

// Whether the caller runs on the application's GUI thread (false without an
// application object).
bool isGuiThread();

// Writes the error line of a failed soft assertion, naming the condition and the
// function, file and line it stands in.
void softAssertFailed(const char *condition, const char *function, const char *file, int line);

// A soft assertion: when the condition does not hold, an error is logged with the
// function, file and line, then `action` runs (`return`, `break`, `(void)0` to
// carry on). Never aborts: a broken promise is reported and the program goes on.
#define TMW_ASSERT(cond, action)                                                                   \
    if (Q_LIKELY(cond)) {                                                                          \
    } else {                                                                                       \
        ::softAssertFailed(#cond, static_cast<const char *>(__func__), __FILE__, __LINE__);        \
        action;                                                                                    \
    }                                                                                              \
    do {                                                                                           \
    } while (false)

// The entry point of a GUI-thread-only class: reports a call from another thread
// and carries on.
#define TMW_ASSERT_GUI_THREAD() TMW_ASSERT(::isGuiThread(), (void)0)
