#pragma once

#include <QStyledItemDelegate>

// Paints one book row of the shelf's lists: a coloured letter tile with the title's
// first letter (the cover, when it has loaded, is shown over it by the list), the title,
// "author · category" and a detail line (latest chapter or introduction). Every text is
// drawn as plain text.
class ShelfBookDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 68;

    explicit ShelfBookDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The spine colour of a book: stable for its id.
    static QColor spineColor(const QString &id);
    // Where the tile and the cover go in a row.
    static QRectF coverFrame(const QRectF &row);
};
