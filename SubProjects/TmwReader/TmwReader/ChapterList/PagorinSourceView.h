#pragma once

#include <TmwCore/QxViews/QxImageView.h>
#include <TmwCore/QxViews/QxLayoutView.h>
#include <TmwReader/Source/BookSourceReader.h>

#include <QLabel>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

// One row of the chooser's source lists: the reader's icon (optional), its name, a
// second line with the time since the source's last update and its latest chapter, the
// red "当前选择" marker while the reader is the current one, and an arrow at the right
// edge. A row shows one reader for its whole life (the lists make rows anew).
class PagorinSourceView : public QxLayoutView
{
    Q_OBJECT

public:
    static QString selectedText() { return QStringLiteral("当前选择"); }

    explicit PagorinSourceView(QWidget *parent = nullptr);
    ~PagorinSourceView() override;

    BookSourceReaderPtr bookSourceReader() const { return m_bookSourceReader; }
    // Shows the reader's icon (when the row has one), name and second line.
    void setBookSourceReader(const BookSourceReaderPtr &reader);
    bool selected() const { return m_selected; }
    // Writes or clears the marker.
    void setSelected(bool selected);
    // Whether the reader's source names a latest chapter.
    bool hasChapterInfo() const;
    // The whole texts; the labels show what fits of them.
    QString titleText() const { return m_titleText; }
    QString lastChapterText() const { return m_lastChapterText; }

    QxImageView *imageView() const { return m_imageView; }
    QLabel *titleField() const { return m_titleField; }
    QLabel *lastChapterField() const { return m_lastChapterField; }
    QLabel *selectStateField() const { return m_selectStateField; }
    QxImageView *arrowView() const { return m_arrowView; }

    // Adds the icon view (once) and answers this row.
    PagorinSourceView *addImageView();

    struct Frames
    {
        QRectF image; // null without an icon
        QRectF title;
        QRectF lastChapter; // null without chapter info: the second line stays hidden
        QRectF selectState;
        QRectF arrow;
    };
    // The row's frames for `size`, in top-left coordinates.
    static Frames calcFrames(const QSizeF &size, bool hasImage, bool hasChapterInfo);
    // The lines of `text`, wrapped anywhere at `width`, that fit in `height`; the last
    // one ends in an ellipsis when text is left over.
    static QString fitText(const QString &text, const QFont &font, qreal width, qreal height);

protected:
    void initView() override;
    void layoutSubviews(const QSizeF &size) override;

private:
    void resetBookSourceReader();
    void fitTexts();

    BookSourceReaderPtr m_bookSourceReader;
    bool m_selected = false;
    QString m_titleText;
    QString m_lastChapterText;
    QPointer<QxImageView> m_imageView;
    QPointer<QLabel> m_titleField;
    QPointer<QLabel> m_lastChapterField;
    QPointer<QLabel> m_selectStateField;
    QPointer<QxImageView> m_arrowView;
};
