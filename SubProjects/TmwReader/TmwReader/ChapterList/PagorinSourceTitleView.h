#pragma once

#include <TmwReader/ChapterList/PagorinTitleLabelView.h>

#include <QRectF>
#include <QSizeF>

// A title band with one centred 25 px label as wide as its text.
class PagorinSourceTitleView : public PagorinTitleLabelView
{
    Q_OBJECT

public:
    explicit PagorinSourceTitleView(QWidget *parent = nullptr);
    ~PagorinSourceTitleView() override;

    // The label's frame for a view of `size`: its own size, centred; null for an empty size.
    static QRectF calcTitleFrame(const QSizeF &size, const QSizeF &label);

protected:
    void layoutSubviews(const QSizeF &size) override;
};
