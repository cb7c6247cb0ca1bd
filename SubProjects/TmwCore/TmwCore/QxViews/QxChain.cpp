/*
 * Chaining helpers that each configure a widget and return it, plus two sizing routines that
 * measure text with QFontMetricsF and set the widget's frame through Geometry. The label and
 * pop-up factories make widgets parented to the caller's widget with a pixel-sized font. The
 * fixWidth and fixHeight overloads pass their widget's own text and font to fixControlWidth() or
 * fixControlHeight().
 */
#include <TmwCore/QxViews/QxChain.h>

#include <TmwCore/QxViews/QxImageView.h>

#include <QFontMetricsF>

namespace Qx {

namespace {

QSizeF measure(const QString &text, const QFont &font, qreal width)
{
    // Empty text measures as zero, so fixControlWidth() on an empty label gives a width of just
    // expandWidth, for example 13.
    if (text.isEmpty())
        return {0, 0};
    const QFontMetricsF metrics(font);
    // A width of 0 or less measures without wrapping inside a huge rectangle, so each paragraph
    // stays on one line. A positive width wraps words at that width, and 1e6 stands in for an
    // unbounded height.
    const int flags = width > 0 ? int(Qt::TextWordWrap) : 0;
    return metrics.boundingRect(QRectF(0, 0, width > 0 ? width : 1e6, 1e6), flags, text).size();
}

} // namespace

QScrollArea *vertical(QScrollArea *scrollArea)
{
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scrollArea;
}

QScrollArea *horizontal(QScrollArea *scrollArea)
{
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scrollArea;
}

QScrollArea *documentView(QScrollArea *scrollArea, QWidget *view)
{
    scrollArea->setWidget(view);
    return scrollArea;
}

QxImageView *scaleUpOrDown(QxImageView *imageView)
{
    imageView->setScaling(QxImageView::Scaling::ProportionallyUpOrDown);
    return imageView;
}

QLabel *label(QWidget *parent, qreal fontSize)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFrameShape(QFrame::NoFrame);
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = label->font();
    // The pixel size is rounded and kept at 1 or more: a fontSize of 0.4 becomes 1, and 15.6
    // becomes 16.
    font.setPixelSize(qMax(1, qRound(fontSize)));
    label->setFont(font);
    return label;
}

QLabel *font(QLabel *label, const QFont &font)
{
    label->setFont(font);
    return label;
}

QLabel *center(QLabel *label)
{
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel *color(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel *value(QLabel *label, const QString &text)
{
    label->setText(text);
    return label;
}

QLabel *fixWidth(QLabel *label, qreal expandWidth)
{
    fixControlWidth(label, label->text(), label->font(), expandWidth);
    return label;
}

QLabel *fixHeight(QLabel *label, qreal width, qreal expandHeight)
{
    fixControlHeight(label, label->text(), label->font(), width, expandHeight);
    return label;
}

QAbstractButton *fixWidth(QAbstractButton *button, qreal expandWidth)
{
    fixControlWidth(button, button->text(), button->font(), expandWidth);
    return button;
}

QAbstractButton *fixHeight(QAbstractButton *button, qreal width, qreal expandHeight)
{
    fixControlHeight(button, button->text(), button->font(), width, expandHeight);
    return button;
}

QAbstractButton *textColor(QAbstractButton *button, const std::optional<QColor> &color)
{
    if (!color)
        return button;
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, *color);
    // ButtonText and WindowText both take the colour, which covers either role a style may use to
    // paint the button's text.
    palette.setColor(QPalette::WindowText, *color);
    button->setPalette(palette);
    return button;
}

QComboBox *popUp(QWidget *parent, qreal fontSize)
{
    auto *popUp = new QComboBox(parent);
    popUp->setFrame(false);
    // Qx:: is needed because the parameter named fontSize hides the function of the same name.
    return Qx::fontSize(popUp, fontSize);
}

QComboBox *itemTitles(QComboBox *popUp, const QStringList &titles)
{
    popUp->addItems(titles);
    return popUp;
}

QComboBox *fontSize(QComboBox *popUp, qreal size)
{
    QFont font = popUp->font();
    font.setPixelSize(qMax(1, qRound(size)));
    popUp->setFont(font);
    return popUp;
}

void fixControlWidth(QWidget *control, const QString &text, const QFont &font, qreal expandWidth)
{
    const QSizeF measured = measure(text, font, 0);
    // Example: text measuring 80 pixels wide with the label default expandWidth of 13 gives a
    // width of 93.
    const qreal width = measured.width() + expandWidth;
    QRectF frame = Geometry::frame(control);
    if (frame.width() != width) {
        frame.setWidth(width);
        Geometry::setFrame(control, frame);
    }
    // The frame is read again after the width change, and the height is filled in only while it is
    // still 0, so a height set earlier is kept.
    frame = Geometry::frame(control);
    if (frame.height() == 0) {
        frame.setHeight(measured.height());
        Geometry::setFrame(control, frame);
    }
}

void fixControlHeight(QWidget *control, const QString &text, const QFont &font, qreal width,
                      qreal expandHeight)
{
    // Both sides are set: the given width, and the wrapped text height plus expandHeight. For
    // example, two 18-pixel lines at width 200 with the default of 2 give a height of 38.
    const QSizeF size(width, measure(text, font, width).height() + expandHeight);
    const QRectF frame = Geometry::frame(control);
    // Only the size changes; the top-left corner stays where it was.
    if (frame.size() != size)
        Geometry::setFrame(control, QRectF(frame.topLeft(), size));
}

} // namespace Qx
