#pragma once

#include <TmwCore/QxViews/QxLayoutView.h>

#include <QLabel>
#include <QPointer>

// The page numbers under the content area: one centred label filling the strip in
// one-page mode, two labels side by side with a gap of viewSplitSpace() in two-page mode.
// The mode is whether the second label is shown; it starts in two-page mode.
class PagorinFooterView : public QxLayoutView
{
    Q_OBJECT

public:
    explicit PagorinFooterView(QWidget *parent = nullptr);
    ~PagorinFooterView() override;

    qreal viewSplitSpace() const { return m_viewSplitSpace; }
    QLabel *firstPageField() const { return m_firstPageField; }
    QLabel *secondPageField() const { return m_secondPageField; }

    bool singlePage() const;
    void addSecondPageField();
    void removeSecondPageField();

    // The label frames for a footer of `size` in either mode.
    static QRectF singleFrame(const QSizeF &size);
    static std::pair<QRectF, QRectF> pairFrames(const QSizeF &size, qreal splitSpace);

protected:
    void initView() override;
    void layoutSubviews(const QSizeF &size) override;

private:
    QLabel *createPageField();

    qreal m_viewSplitSpace = 50;
    QPointer<QLabel> m_firstPageField;
    QPointer<QLabel> m_secondPageField;
};
