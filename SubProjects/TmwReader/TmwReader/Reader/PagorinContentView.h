#pragma once

#include <QRectF>
#include <QWidget>

class QLabel;

// The container of the content area: the chapter pages are put in it. Over them it
// can show a short plain-text notice (why nothing is on the page and what to do),
// kept above every page added later; the notice's label exists only while shown.
class PagorinContentView : public QWidget
{
    Q_OBJECT

public:
    explicit PagorinContentView(QWidget *parent = nullptr);
    ~PagorinContentView() override;

    // An empty text takes the notice away.
    void setNotice(const QString &text);
    QString notice() const;
    // Null while there is no notice.
    QLabel *noticeLabel() const { return m_noticeLabel; }

    // The notice's frame in a content area of `size`: centred across, below the
    // middle (the loading spinner sits in the middle), inside the area.
    static QRectF noticeFrame(const QSizeF &size);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void placeNotice();

    QLabel *m_noticeLabel = nullptr; // a child, while there is a notice
};
