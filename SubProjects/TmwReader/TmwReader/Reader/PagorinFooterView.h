#pragma once

#include <TmwCore/QxViews/QxLayoutView.h>

#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QSize>
#include <QString>

// The page numbers under the content area: one centred label filling the strip in
// one-page mode, two labels side by side with a gap of viewSplitSpace() in two-page mode.
// It starts in two-page mode. A short message can stand across the strip in place of the
// numbers for a while; the numbers stay set underneath and show again when it goes. A
// message wider than the strip gets a smaller font, then a second line; only one that
// fits neither way is cut short with an ellipsis, whole in its tool tip.
class PagorinFooterView : public QxLayoutView
{
    Q_OBJECT

public:
    explicit PagorinFooterView(QWidget *parent = nullptr);
    ~PagorinFooterView() override;

    qreal viewSplitSpace() const { return m_viewSplitSpace; }
    QLabel *firstPageField() const { return m_firstPageField; }
    QLabel *secondPageField() const { return m_secondPageField; }
    // Hidden while there is no message.
    QLabel *messageField() const { return m_messageField; }

    bool singlePage() const;
    void addSecondPageField();
    void removeSecondPageField();

    // An empty text takes the message away and gives the numbers back.
    void setMessage(const QString &text);
    QString message() const;

    // The label frames for a footer of `size` in either mode.
    static QRectF singleFrame(const QSizeF &size);
    static std::pair<QRectF, QRectF> pairFrames(const QSizeF &size, qreal splitSpace);

    // How a message stands in a field of `size`: the first pixel size, from the field's
    // own down to a floor, at which it fits on one line, or else on two within the height
    // (broken after a sentence when both halves fit, so that an instruction stays whole);
    // at the floor, cut short on one line when it fits neither way.
    struct MessageFit
    {
        int pixelSize = 0;
        QString shown; // the text as laid out, with the line break it was given
        bool cut = false;
    };
    static MessageFit fitMessage(const QString &text, const QFont &font, const QSize &size);
    static constexpr int kMessagePixelSize = 15;
    static constexpr int kMessageMinPixelSize = 11;

protected:
    void initView() override;
    void layoutSubviews(const QSizeF &size) override;

private:
    QLabel *createPageField();
    // The page labels of the mode are shown unless a message stands in their place.
    void showFields();
    // The message as the field's width lets it stand.
    void fitMessage();

    qreal m_viewSplitSpace = 50;
    bool m_singlePage = false;
    QPointer<QLabel> m_firstPageField;
    QPointer<QLabel> m_secondPageField;
    QPointer<QLabel> m_messageField;
    QString m_message;
};
