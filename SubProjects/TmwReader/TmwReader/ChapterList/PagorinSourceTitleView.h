#pragma once

#include <TmwCore/QxViews/QxLayoutView.h>

#include <QLabel>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A title band with one centred 25 px label as wide as its text.
class PagorinSourceTitleView : public QxLayoutView
{
    Q_OBJECT

public:
    explicit PagorinSourceTitleView(QWidget *parent = nullptr);
    ~PagorinSourceTitleView() override;

    QLabel *bookTitleField() const { return m_bookTitleField; }
    QString title() const;
    // Fits the label to the text and centres it again.
    void setTitle(const QString &title);

    // The label's frame for a view of `size`: its own size, centred; null for an empty size.
    static QRectF calcTitleFrame(const QSizeF &size, const QSizeF &label);

protected:
    void initView() override;
    void layoutSubviews(const QSizeF &size) override;

private:
    QPointer<QLabel> m_bookTitleField;
};
