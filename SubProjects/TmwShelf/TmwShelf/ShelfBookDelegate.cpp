/*
 * Paints one shelf row: a selection or hover fill with a thin rule under it, a rounded coloured
 * spine showing the title's initial, and three elided text lines beside it for title, byline and
 * detail. The spine colour comes from hashing the book id into a fixed six-colour palette, so one
 * id gets one colour within a process. sizeHint keeps the view's width and fixes the height to
 * kRowHeight.
 */
#include <TmwShelf/ShelfBookDelegate.h>

#include <TmwShelf/ShelfBookListModel.h>

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kTitleColor(0x22, 0x22, 0x22);
const QColor kSecondaryColor(0x70, 0x70, 0x70);
const QColor kSelectedColor(0xE4, 0xEE, 0xF2);
const QColor kHoverColor(0xF4, 0xF7, 0xF8);
const QColor kRuleColor(0xEC, 0xEC, 0xEC);

// Copies the view's font so its family is kept, and sets the size in pixels so the row layout's
// fixed pixel offsets fit the text.
QFont pixelFont(const QFont &base, int pixelSize, bool bold = false)
{
    QFont font(base);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
// The letter on the spine: the title's first, after a leading article.
QString initial(const QString &title)
{
    // Trimming first lets an article after leading spaces still match; only one article is
    // removed, so "The A Team" gives "A", and an empty title gives an empty initial.
    QString text = title.trimmed();
    for (const QLatin1String article :
         {QLatin1String("The "), QLatin1String("A "), QLatin1String("An ")}) {
        if (text.startsWith(article, Qt::CaseInsensitive) && text.size() > article.size()) {
            text = text.mid(article.size()).trimmed();
            break;
        }
    }
    return text.left(1).toUpper();
}
} // namespace

ShelfBookDelegate::ShelfBookDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QColor ShelfBookDelegate::spineColor(const QString &id)
{
    static const QColor palette[] = {
        QColor(0x9E, 0x2B, 0x25), QColor(0x25, 0x5F, 0x73), QColor(0x5B, 0x6E, 0x2E),
        QColor(0x7A, 0x4B, 0x8C), QColor(0xB0, 0x6A, 0x1C), QColor(0x2F, 0x4B, 0x7C),
    };
    // The hash modulo six picks the palette entry.
    return palette[qHash(id) % std::size(palette)];
}

QRectF ShelfBookDelegate::coverFrame(const QRectF &row)
{
    // The spine is 36 px wide, inset 12 px from the left and 10 px top and bottom; a row under 20
    // px high yields zero height rather than a negative one.
    return {row.left() + 12, row.top() + 10, 36, qMax<qreal>(0, row.height() - 20)};
}

void ShelfBookDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    // Saved here and restored at the end, so the pen, font and antialiasing set below do not leak
    // into later painting with this painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF row = option.rect;
    if (option.state & QStyle::State_Selected)
        painter->fillRect(row, kSelectedColor);
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, kHoverColor);
    // A one-pixel rule along the row's bottom edge, inset 12 px at each side.
    painter->fillRect(QRectF(row.left() + 12, row.bottom(), row.width() - 24, 1), kRuleColor);

    const QString title = index.data(Qt::DisplayRole).toString();
    const QRectF spine = coverFrame(row);
    QPainterPath path;
    path.addRoundedRect(spine, 3, 3);
    painter->fillPath(path, spineColor(index.data(ShelfBookListModel::IdRole).toString()));
    painter->setPen(Qt::white);
    painter->setFont(pixelFont(option.font, 18, true));
    painter->drawText(spine, Qt::AlignCenter, initial(title));

    const qreal textLeft = spine.right() + 14;
    // Text runs from 14 px right of the spine to 12 px short of the row's right edge, clamped at
    // zero for narrow rows.
    const qreal textWidth = qMax<qreal>(0, row.right() - 12 - textLeft);
    const auto line = [&](qreal top, qreal height, const QFont &font, const QColor &color,
                          const QString &text) {
        painter->setFont(font);
        painter->setPen(color);
        const QFontMetricsF metrics(font);
        // Eliding to the box width ends long text with an ellipsis instead of letting it spill
        // past the row.
        painter->drawText(QRectF(textLeft, top, textWidth, height),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(text, Qt::ElideRight, textWidth));
    };
    QStringList byline;
    // Empty parts are skipped so no stray separator shows; with both empty the byline line is
    // blank.
    for (const int role : {ShelfBookListModel::AuthorRole, ShelfBookListModel::CategoryRole}) {
        const QString part = index.data(role).toString();
        if (!part.isEmpty())
            byline << part;
    }
    // The title box spans 8 to 28 px below the row top, the byline 28 to 44 px, and the detail 45
    // to 61 px.
    line(row.top() + 8, 20, pixelFont(option.font, 15, true), kTitleColor, title);
    line(row.top() + 28, 16, pixelFont(option.font, 12), kSecondaryColor,
         byline.join(QStringLiteral(" · ")));
    line(row.top() + 45, 16, pixelFont(option.font, 12), kSecondaryColor,
         index.data(ShelfBookListModel::DetailRole).toString());
    painter->restore();
}

QSize ShelfBookDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), kRowHeight);
}
