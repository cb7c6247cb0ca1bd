/*
 * Builds and lays out one reader row. initView makes the labels and the arrow, and
 * setBookSourceReader stores the reader and composes the full texts. Each layout pass places the
 * subviews with calcFrames, then trims the texts to their frames with fitText. The full texts stay
 * in m_titleText and m_lastChapterText, so a wider layout later can show more than the label does
 * now. initView must run before a reader shows, because resetBookSourceReader returns early while
 * the title field is missing.
 */
#include <TmwReader/ChapterList/PagorinSourceView.h>

#include <TmwCore/Models/BookSource.h>
#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxChain.h>
#include <TmwCore/QxViews/QxImageView.h>
#include <TmwCore/Utils/DateUtils.h>

#include <QColor>
#include <QFontMetricsF>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QTextLayout>

namespace {
constexpr qreal ImageSide = 50;
constexpr qreal Margin = 5;
constexpr qreal ArrowWidth = 20;
constexpr qreal SelectStateWidth = 65;
constexpr qreal TitleHeight = 25;
constexpr qreal LastChapterHeight = 37;
} // namespace

PagorinSourceView::PagorinSourceView(QWidget *parent)
    : QxLayoutView(parent)
{ }

PagorinSourceView::~PagorinSourceView() = default;

void PagorinSourceView::initView()
{
    // A row only shows: clicks and double clicks go to the list underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleField = Qx::label(this, 18);
    m_lastChapterField = Qx::color(Qx::label(this, 14), QColor(0, 0, 0, 178));
    m_lastChapterField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_selectStateField = Qx::color(Qx::label(this, 15), QColor(255, 0, 0, 153));
    // Inside a list the labels would take the list's text colour (their background role
    // follows the list's base): keep the colours set here.
    for (QLabel *label :
         {m_titleField.data(), m_lastChapterField.data(), m_selectStateField.data()}) {
        label->setForegroundRole(QPalette::WindowText);
    }
    m_arrowView = new QxImageView(this);
    m_arrowView->setImage(style()->standardIcon(QStyle::SP_ArrowRight).pixmap(16, 16).toImage());
}

PagorinSourceView *PagorinSourceView::addImageView()
{
    // A second call adds no second icon view.
    if (m_imageView) {
        return this;
    }
    m_imageView = Qx::scaleUpOrDown(new QxImageView(this));
    m_imageView->show();
    // When the reader came first, its image is copied here; otherwise resetBookSourceReader fills
    // it later.
    if (m_bookSourceReader) {
        m_imageView->setImage(m_bookSourceReader->image());
    }
    // Relayout moves the text right: x0 becomes 5 + 50 + 5 = 60.
    relayoutSubviews();
    return this;
}

void PagorinSourceView::setBookSourceReader(const BookSourceReaderPtr &reader)
{
    m_bookSourceReader = reader;
    resetBookSourceReader();
}

void PagorinSourceView::resetBookSourceReader()
{
    if (!m_bookSourceReader || !m_titleField) {
        return;
    }
    if (m_imageView) {
        m_imageView->setImage(m_bookSourceReader->image());
    }
    m_titleText = m_bookSourceReader->name();
    const BookSourcePtr source = m_bookSourceReader->source();
    const QString updated = source ? DateUtils::formatVisualTime(source->updated()) : QString();
    const QString lastChapter = source ? source->lastChapter() : QString();
    // The time, a space, then the chapter; with no source both halves are empty.
    m_lastChapterText = updated + QLatin1Char(' ') + lastChapter;
    // The labels first get the full texts; fitTexts trims them during layout.
    m_titleField->setText(m_titleText);
    m_lastChapterField->setText(m_lastChapterText);
    // hasChapterInfo may have changed, which moves the title, so the frames are computed again.
    relayoutSubviews();
}

QString PagorinSourceView::fitText(const QString &text, const QFont &font, qreal width,
                                   qreal height)
{
    // A width of zero or less, such as the null frame of a hidden second line, leaves the text
    // whole.
    if (width <= 0) {
        return text;
    }
    const QFontMetricsF metrics(font);
    // At least one line. For example, a height of 37 with a line spacing of 17 gives floor(2.18) =
    // 2 lines.
    const qsizetype maxLines = qMax(1, qFloor(height / metrics.lineSpacing()));
    QTextLayout layout(text, font);
    QTextOption option;
    // CJK titles break between any two characters; Latin ones at spaces where they can.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // On the last allowed line, all the text that remains is elided to one width, so any
        // leftover ends in an ellipsis; with one line allowed, this happens on the first.
        if (lines.size() == maxLines - 1) {
            lines.append(metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        // Each earlier line is taken exactly as the layout broke it.
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    // Newlines make the label show the pieces as separate lines.
    return lines.join(QLatin1Char('\n'));
}

void PagorinSourceView::fitTexts()
{
    // The arrow is drawn over the title's right end: the name stops short of it.
    const QRectF title = Geometry::frame(m_titleField);
    m_titleField->setText(
        fitText(m_titleText, m_titleField->font(), title.width() - ArrowWidth, title.height()));
    const QRectF lastChapter = Geometry::frame(m_lastChapterField);
    // This frame already stops short of the arrow in calcFrames, so nothing is subtracted here.
    m_lastChapterField->setText(fitText(m_lastChapterText, m_lastChapterField->font(),
                                        lastChapter.width(), lastChapter.height()));
}

void PagorinSourceView::setSelected(bool selected)
{
    m_selected = selected;
    if (m_selectStateField) {
        m_selectStateField->setText(selected ? selectedText() : QString());
    }
}

bool PagorinSourceView::hasChapterInfo() const
{
    if (!m_bookSourceReader) {
        return false;
    }
    const BookSourcePtr source = m_bookSourceReader->source();
    // A source with an empty latest chapter counts as having none, even though it has an update
    // time.
    return source && !source->lastChapter().isEmpty();
}

PagorinSourceView::Frames PagorinSourceView::calcFrames(const QSizeF &size, bool hasImage,
                                                        bool hasChapterInfo)
{
    const qreal width = size.width();
    const qreal height = size.height();
    Frames frames;
    // x0 is where the texts start: 5 without an icon.
    qreal x0 = Margin;
    if (hasImage) {
        // The icon is centred vertically: a 90-high row gives y = 20.
        frames.image = QRectF(Margin, (height - ImageSide) * 0.5, ImageSide, ImageSide);
        x0 = frames.image.right() + Margin;
    }
    const qreal textWidth = width - x0;
    if (hasChapterInfo) {
        // The name over a two-line second line that stops short of the arrow.
        frames.title = QRectF(x0, height - 70, textWidth, TitleHeight);
        frames.lastChapter
            = QRectF(x0, height - LastChapterHeight, textWidth - ArrowWidth, LastChapterHeight);
    } else {
        // Without a second line, the title drops to y = 33 in a 90-high row.
        frames.title = QRectF(x0, height - 57, textWidth, TitleHeight);
    }
    frames.arrow = QRectF(width - ArrowWidth, 0, ArrowWidth, height);
    // The marker sits just left of the arrow: a 400-wide row puts the arrow at x = 380 and the
    // marker at x = 315, y = 35.
    frames.selectState = QRectF(frames.arrow.left() - SelectStateWidth, height - 55,
                                SelectStateWidth, TitleHeight);
    return frames;
}

void PagorinSourceView::layoutSubviews(const QSizeF &size)
{
    if (!m_titleField) {
        return;
    }
    // The image pointer's truth value tells calcFrames whether to leave room for the icon.
    const Frames frames = calcFrames(size, m_imageView, hasChapterInfo());
    if (m_imageView) {
        Geometry::setFrame(m_imageView, frames.image);
    }
    Geometry::setFrame(m_titleField, frames.title);
    Geometry::setFrame(m_lastChapterField, frames.lastChapter);
    Geometry::setFrame(m_selectStateField, frames.selectState);
    Geometry::setFrame(m_arrowView, frames.arrow);
    // fitTexts must follow the frames, because it trims to the widths and heights just set.
    fitTexts();
}
