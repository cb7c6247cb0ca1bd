#pragma once

#include <TmwCore/Platform/Autoresizing.h>
#include <TmwCore/Platform/Geometry.h>

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>

#include <optional>

class QxImageView;

// Chaining helpers: each configures its widget and answers it, so a view is made and set
// up in one expression:
//
//     Qx::fixWidth(Qx::value(Qx::center(Qx::label(this, 27)), title));
//
// Labels always show plain text: text from outside must never render as markup.
namespace Qx {

// The width a text field or a button adds to its measured text by default.
inline constexpr qreal TextFieldExpandWidth = 13;
inline constexpr qreal ButtonExpandWidth = 10;

template<typename W> W *autoresizingMaskSize(W *widget)
{
    Autoresizing::setMask(widget,
                          Autoresizing::mask(widget) | Autoresizing::WidthSizable
                              | Autoresizing::HeightSizable);
    return widget;
}

template<typename W> W *autoresizingMaskWidth(W *widget)
{
    Autoresizing::setMask(widget, Autoresizing::mask(widget) | Autoresizing::WidthSizable);
    return widget;
}

template<typename W> W *autoresizingMaskHeight(W *widget)
{
    Autoresizing::setMask(widget, Autoresizing::mask(widget) | Autoresizing::HeightSizable);
    return widget;
}

template<typename W> W *frameRect(W *widget, const QRectF &frame)
{
    Geometry::setFrame(widget, frame);
    return widget;
}

QScrollArea *vertical(QScrollArea *scrollArea);
QScrollArea *horizontal(QScrollArea *scrollArea);
// The scroll area takes the view (and deletes a previous one).
QScrollArea *documentView(QScrollArea *scrollArea, QWidget *view);

QxImageView *scaleUpOrDown(QxImageView *imageView);

// A new label owned by `parent`: plain text, not selectable, no frame, transparent, the
// application font at `fontSize` pixels.
QLabel *label(QWidget *parent, qreal fontSize = 15);
QLabel *font(QLabel *label, const QFont &font);
QLabel *center(QLabel *label);
QLabel *color(QLabel *label, const QColor &color);
QLabel *value(QLabel *label, const QString &text);
QLabel *fixWidth(QLabel *label, qreal expandWidth = TextFieldExpandWidth);
QLabel *fixHeight(QLabel *label, qreal width, qreal expandHeight = 2);

QAbstractButton *fixWidth(QAbstractButton *button, qreal expandWidth = ButtonExpandWidth);
QAbstractButton *fixHeight(QAbstractButton *button, qreal width, qreal expandHeight = 2);
// No colour: nothing changes.
QAbstractButton *textColor(QAbstractButton *button, const std::optional<QColor> &color);

// A new pop-up button owned by `parent`, its font at `fontSize` pixels.
QComboBox *popUp(QWidget *parent, qreal fontSize = 16);
QComboBox *itemTitles(QComboBox *popUp, const QStringList &titles);
QComboBox *fontSize(QComboBox *popUp, qreal size);

// Fits the widget's width to the text (measured on one line per paragraph) plus
// `expandWidth`; a height of 0 becomes the text's height. Sets nothing when unchanged.
void fixControlWidth(QWidget *control, const QString &text, const QFont &font, qreal expandWidth);
// Gives the widget the size (width, text height at that width + expandHeight).
void fixControlHeight(QWidget *control, const QString &text, const QFont &font, qreal width,
                      qreal expandHeight);

// The button's one action: a click calls target->method(). A new action replaces the
// previous one; a null target leaves the button without one. The connection ends with the
// target.
template<typename B, typename T> B *action(B *button, T *target, void (T::*method)())
{
    QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    if (target)
        QObject::connect(button, &QAbstractButton::clicked, target,
                         [target, method] { (target->*method)(); });
    return button;
}

} // namespace Qx
