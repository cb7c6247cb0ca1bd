#pragma once

#include <QEvent>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

#include <Qt>

class QWidget;

// Helpers for widget tests: real widgets, offscreen, driven by real Qt events.
namespace TmwTest {

// Resizes the widget, shows it and waits until it is exposed; answers whether it was.
bool showOffscreen(QWidget *widget, const QSize &size);

// A key press and release.
void pressKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// One mouse event at `pos` (widget coordinates) with an explicit timestamp, so click
// counting and double clicks are under the test's control.
void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &pos,
               Qt::MouseButton button = Qt::LeftButton, quint64 timestamp = 0,
               Qt::MouseButtons buttons = Qt::NoButton);

// A press and a release at `pos` with the given timestamp (the release 1 ms later).
void clickAt(QWidget *widget, const QPointF &pos, quint64 timestamp = 0,
             Qt::MouseButton button = Qt::LeftButton);

// Enter and leave events, as the pointer crossing the widget's edge.
void sendEnter(QWidget *widget, const QPointF &pos = {});
void sendLeave(QWidget *widget);

// A wheel event; angleDelta in eighths of a degree, pixelDelta for touchpads, with an
// explicit timestamp (ms) for phase detection. Answers whether some widget accepted it.
bool sendWheel(QWidget *widget, const QPointF &pos, const QPoint &angleDelta,
               const QPoint &pixelDelta = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase,
               quint64 timestamp = 0);

// Grabs the widget into <temp>/tomewick-grabs/<name>.png and answers the path (empty on
// failure).
QString grabToPng(QWidget *widget, const QString &name);

} // namespace TmwTest
