/*
 * Builds real Qt events and sends them straight to a widget with QApplication::sendEvent, so each
 * handler has run by the time the call returns and no event loop has to spin; only showOffscreen
 * waits, until the window is exposed, and grabToPng renders the widget into an image file.
 */
#include "support/WidgetTesting.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

namespace TmwTest {

bool showOffscreen(QWidget *widget, const QSize &size)
{
    widget->resize(size);
    widget->show();
    return QTest::qWaitForWindowExposed(widget);
}

void pressKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, key, modifiers);
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &pos, Qt::MouseButton button,
               quint64 timestamp, Qt::MouseButtons buttons)
{
    // A press or double click adds its own button to the held set, so a press given no explicit
    // buttons reports that button as down, as a real press does.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        buttons |= button;
    // A move given no held buttons reports `button` as held, so the default move is a left-button
    // drag; a hover move passes Qt::NoButton as the button.
    if (type == QEvent::MouseMove && buttons == Qt::NoButton)
        buttons = button;
    // Qt move events carry no triggering button, only the set of buttons held.
    const Qt::MouseButton eventButton = type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), eventButton, buttons, Qt::NoModifier,
                      QPointingDevice::primaryPointingDevice());
    event.setTimestamp(timestamp);
    QApplication::sendEvent(widget, &event);
}

void clickAt(QWidget *widget, const QPointF &pos, quint64 timestamp, Qt::MouseButton button)
{
    sendMouse(widget, QEvent::MouseButtonPress, pos, button, timestamp);
    sendMouse(widget, QEvent::MouseButtonRelease, pos, button, timestamp + 1);
}

void sendEnter(QWidget *widget, const QPointF &pos)
{
    QEnterEvent event(pos, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
}

void sendLeave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

bool sendWheel(QWidget *widget, const QPointF &pos, const QPoint &angleDelta,
               const QPoint &pixelDelta, Qt::ScrollPhase phase, quint64 timestamp)
{
    QWheelEvent event(pos, widget->mapToGlobal(pos), pixelDelta, angleDelta, Qt::NoButton,
                      Qt::NoModifier, phase, false);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(widget, &event);
    // sendEvent returns after delivery, so the accepted flag now tells whether the target, or a
    // parent the wheel was passed on to, took it.
    return event.isAccepted();
}

QString grabToPng(QWidget *widget, const QString &name)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("tomewick-grabs"));
    // An empty path means either the folder could not be made or the image could not be saved.
    if (!QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    return widget->grab().save(path) ? path : QString();
}

} // namespace TmwTest
