#include <TmwReader/ChapterList/PagorinSourceTitleView.h>

#include <TmwCore/Platform/Geometry.h>
#include <TmwCore/QxViews/QxChain.h>

#include <QLabel>

PagorinSourceTitleView::PagorinSourceTitleView(QWidget *parent)
    : QxLayoutView(parent)
{ }

PagorinSourceTitleView::~PagorinSourceTitleView() = default;

void PagorinSourceTitleView::initView()
{
    m_bookTitleField = Qx::label(this, 25);
    Geometry::setFrame(m_bookTitleField, QRectF());
}

QString PagorinSourceTitleView::title() const
{
    return m_bookTitleField ? m_bookTitleField->text() : QString();
}

void PagorinSourceTitleView::setTitle(const QString &title)
{
    if (!m_bookTitleField) {
        return;
    }
    Qx::fixWidth(Qx::value(m_bookTitleField, title), Qx::TextFieldExpandWidth);
    relayoutSubviews();
}

QRectF PagorinSourceTitleView::calcTitleFrame(const QSizeF &size, const QSizeF &label)
{
    if (size.isEmpty()) {
        return {};
    }
    return QRectF(
        QPointF((size.width() - label.width()) * 0.5, (size.height() - label.height()) * 0.5),
        label);
}

void PagorinSourceTitleView::layoutSubviews(const QSizeF &size)
{
    if (size.isEmpty() || !m_bookTitleField) {
        return;
    }
    Geometry::setFrame(m_bookTitleField,
                       calcTitleFrame(size, Geometry::frame(m_bookTitleField).size()));
}
